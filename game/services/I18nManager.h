#pragma once
#include <map>
#include <string>
#include <vector>

#include "game/services/BaseManager.h"

namespace Vandrel::GameUtils {

// Localised strings: one table per language in content/Strings/<language>.json.
class I18nManager : public BaseManager {
public:
    static inline const std::vector<std::string> LANGUAGES = {"en", "fr", "es", "de", "ja", "zh"};

    std::string defaultLanguage = "en";

    // The entry of the player's language; the key itself when there is none or it is empty.
    std::string GetString(const std::string& key) const;

    const std::string& Language() const { return _language; }
    // Switches language (stored under LANGUAGE); unknown languages fall back to the default.
    void SetLanguage(const std::string& language);

    // "fr" from "fr_FR.UTF-8"; "" when the locale names no supported language.
    static std::string LanguageFromLocale(const std::string& locale);
    static std::string SystemLanguage();
    static bool IsSupported(const std::string& language);

    void Awake() override;

private:
    void LoadTable(const std::string& language);

    std::string _language;
    std::map<std::string, std::string> _table;
};

}  // namespace Vandrel::GameUtils
