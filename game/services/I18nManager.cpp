/*
 * Picks the player's language when the component awakes, loads that language's table and answers
 * lookups from it. The stored choice comes first, then the system's locale, then the default. A
 * later switch goes through the same loading step, stores the result and has the texts on screen
 * read their strings again.
 */
#include "game/services/I18nManager.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Serialization.h"
#include "engine/io/JsonAsset.h"
#include "engine/io/Resources.h"
#include "game/services/LocalizedText.h"
#include "game/services/StringTable.h"
#include "game/services/VDDataManager.h"
#include "game/services/VDManager.h"

namespace Vandrel::GameUtils {

bool I18nManager::IsSupported(const std::string& language) {
    return std::find(LANGUAGES.begin(), LANGUAGES.end(), language) != LANGUAGES.end();
}

std::string I18nManager::LanguageFromLocale(const std::string& locale) {
    // Without a separator the search gives npos, which the minimum cuts to the whole length.
    // "FR-ca" becomes "fr"; "pt_BR" becomes "pt", which is not in the list, and so "".
    std::string code = locale.substr(0, std::min(locale.find_first_of("_.@-"), locale.size()));
    std::transform(code.begin(), code.end(), code.begin(), [](unsigned char c) { return std::tolower(c); });
    return IsSupported(code) ? code : std::string{};
}

std::string I18nManager::SystemLanguage() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        // The first variable that is set and not empty decides, even when it names no supported
        // language: LC_ALL=C gives "" without a look at LANG.
        if (value && *value) return LanguageFromLocale(value);
    }
    return {};
}

void I18nManager::Awake() {
    std::string language;
    VDManager* services = VDManager::instance.Get();
    if (services && services->dataManager) language = services->dataManager->GetString(VDDataManager::LANGUAGE, "");
    // Nothing stored reads as "", which is not supported either, so one test covers both a first
    // start and a stored code that is not in the list.
    if (!IsSupported(language)) language = SystemLanguage();
    if (language.empty()) language = defaultLanguage;
    LoadTable(language);
}

void I18nManager::SetLanguage(const std::string& language) {
    LoadTable(language);
    VDManager* services = VDManager::instance.Get();
    // Stores the language really loaded, not the one asked for: an unknown "pt" is stored as the
    // default. The texts are refreshed last because they read the new table.
    if (services && services->dataManager) services->dataManager->SetString(VDDataManager::LANGUAGE, _language);
    LocalizedText::RefreshAll();
}

void I18nManager::LoadTable(const std::string& language) {
    _language = IsSupported(language) ? language : defaultLanguage;
    _table.clear();
    auto& resources = engine::Engine::Current().GetSystem<engine::Resources>();
    std::vector<engine::ContentError> errors = StringTable::Load(resources, _language, _table);
    // A file that did not load is in the resources' log already.
    if (!errors.empty() && resources.Errors().empty())
        for (const engine::ContentError& error : errors) engine::Log::Error("[I18N] " + error.ToString());
}

std::string I18nManager::GetString(const std::string& key) const {
    auto found = _table.find(key);
    return found == _table.end() || found->second.empty() ? key : found->second;
}

KUJI_REGISTER_COMPONENT(I18nManager) {
    type.Base<BaseManager>().Field("defaultLanguage", &I18nManager::defaultLanguage);
}

}  // namespace Vandrel::GameUtils
