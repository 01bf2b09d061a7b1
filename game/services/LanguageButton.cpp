/*
 * Connects a tap on the node's button to the string manager's language switch, and tints the
 * node's image according to the language in use. The button keeps no selected state of its own: it
 * compares its language with the manager's each time it is asked.
 */
#include "game/services/LanguageButton.h"

#include "engine/core/Node.h"
#include "engine/core/Serialization.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/services/I18nManager.h"
#include "game/services/VDManager.h"

namespace Vandrel::GameUtils {

namespace {
// Null while the services or their string manager are absent; the button then counts as not
// selected and a tap does nothing.
I18nManager* Strings() {
    VDManager* services = VDManager::instance.Get();
    return services ? services->i18nManager.Get() : nullptr;
}
}  // namespace

bool LanguageButton::IsSelected() const {
    I18nManager* strings = Strings();
    return strings && strings->Language() == language;
}

void LanguageButton::Choose() {
    if (I18nManager* strings = Strings()) strings->SetLanguage(language);
}

void LanguageButton::Start() {
    if (auto* button = GetComponent<engine::Button>()) button->AddListener([this] { Choose(); }, this);
}

void LanguageButton::Update() {
    // Set at every update, so the button that loses the selection changes colour without being
    // told.
    if (auto* image = GetComponent<engine::Image>()) image->SetColor(IsSelected() ? colorSelected : colorNormal);
}

KUJI_REGISTER_COMPONENT(LanguageButton) {
    type.Base<engine::Script>()
        .Field("language", &LanguageButton::language)
        .Field("colorSelected", &LanguageButton::colorSelected)
        .Field("colorNormal", &LanguageButton::colorNormal)
        .Operation("Choose", &LanguageButton::Choose);
}

}  // namespace Vandrel::GameUtils
