/*
 * Copies the string for a key into the text component on the same node, through the string
 * manager. It runs on enabling, and for the scene's components together after a language switch.
 */
#include "game/services/LocalizedText.h"

#include "engine/core/Engine.h"
#include "engine/core/Serialization.h"
#include "engine/ui/Text.h"
#include "game/services/I18nManager.h"
#include "game/services/VDManager.h"

namespace Vandrel::GameUtils {

void LocalizedText::Refresh() {
    VDManager* services = VDManager::instance.Get();
    auto* text = GetComponent<engine::Text>();
    if (!text || key.empty()) return;
    // Without a string manager the raw key is shown.
    text->SetText(services && services->i18nManager ? services->i18nManager->GetString(key) : key);
}

void LocalizedText::RefreshAll() {
    for (LocalizedText* text : engine::Engine::Current().GetScene().FindComponents<LocalizedText>(true))
        text->Refresh();
}

KUJI_REGISTER_COMPONENT(LocalizedText) { type.Base<engine::Script>().Field("key", &LocalizedText::key); }

}  // namespace Vandrel::GameUtils
