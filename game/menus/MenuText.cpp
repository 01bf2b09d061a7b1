/*
 * Looks up menu texts by key through the localisation service and fills in a value or a label.
 */
#include "game/menus/MenuText.h"

#include "engine/core/Node.h"
#include "engine/ui/Text.h"
#include "game/services/I18nManager.h"
#include "game/services/LocalizedText.h"
#include "game/services/VDManager.h"

namespace kuji {

std::string MenuText::Get(const std::string& key) {
    Vandrel::GameUtils::VDManager* services = Vandrel::GameUtils::VDManager::instance.Get();
    if (services && services->i18nManager) return services->i18nManager->GetString(key);
    return key;
}

std::string MenuText::Format(const std::string& key, int value) { return Format(key, std::to_string(value)); }

std::string MenuText::Format(const std::string& key, const std::string& value) {
    std::string text = Get(key);
    // Replaces the first "{0}" and no later one: "Level {0}" with 12 gives "Level 12". A text
    // without it comes back unchanged.
    if (size_t at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, value);
    return text;
}

void MenuText::Show(engine::Text* label, const std::string& key) {
    if (!label) return;
    // Such a label is given the key rather than finished text, so its own refresh keeps showing
    // the right entry.
    if (auto* localized = label->GetComponent<Vandrel::GameUtils::LocalizedText>()) {
        localized->key = key;
        localized->Refresh();
        return;
    }
    label->SetText(Get(key));
}

}  // namespace kuji
