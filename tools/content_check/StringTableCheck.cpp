/*
 * Reads the string tables into plain key-to-text maps and compares them with the keys in use and
 * with each other. ReadTables reports malformed files and leaves them out, and UsedKeys gathers
 * the keys set on LocalizedText components. Run then makes two passes: first each table must have
 * a non-empty text for every used or literally named key, then the remaining keys must exist in
 * all tables. It relies on the content having been loaded already.
 */
#include "tools/content_check/StringTableCheck.h"

#include <filesystem>
#include <set>

#include "engine/io/JsonAsset.h"
#include "engine/io/Resources.h"
#include "game/services/I18nManager.h"
#include "game/services/LocalizedText.h"
#include "tools/content_check/ContentReport.h"
#include "tools/content_check/JsonLocator.h"
#include "tools/content_check/LiteralNames.h"
#include "tools/content_check/LoadedContent.h"

namespace kuji::content_check {

using Vandrel::GameUtils::I18nManager;
using Vandrel::GameUtils::LocalizedText;

std::map<std::string, StringTableCheck::Table> StringTableCheck::ReadTables(const CheckContext& context) {
    std::map<std::string, Table> tables;
    for (const std::string& path : context.content.PathsUnder("Strings")) {
        // "Strings/" is 8 characters long, so the search starts after it: "Strings/en" passes,
        // while "Strings/en/menu" has another slash and is skipped.
        if (path.find('/', 8) != std::string::npos) continue;  // only Strings/<language>
        engine::Object* asset = context.content.Asset(path);
        // The cast also gives null for a null asset, so a file that failed to load and one of
        // another kind both end up in the branch below, and only the second is reported here.
        auto* json = dynamic_cast<engine::JsonAsset*>(asset);
        if (!json) {
            if (asset)
                context.report.AddError(context.content.FileOf(path), "",
                                        "not a string table: the file needs \"kind\": \"Json\"");
            continue;  // a file that does not load has its errors reported already
        }
        Table table{path, "", {}};
        const nlohmann::json& value = json->Value();
        const nlohmann::json* strings = &value;
        // A "strings" member takes precedence over the top level, even when it is not an object;
        // in that case the file is reported and dropped.
        if (value.is_object() && value.contains("strings")) {
            strings = &value["strings"];
            table.jsonPath = "/strings";
        }
        if (!strings->is_object()) {
            context.report.AddError(context.content.FileOf(path), table.jsonPath,
                                    "expected an object of key: text");
            continue;
        }
        // An entry that is not a text is reported and left out, but the rest of the table is kept.
        // Empty texts are stored, which matters later: they count as missing for a used key but as
        // present when tables are compared.
        for (auto it = strings->begin(); it != strings->end(); ++it) {
            if (it.value().is_string())
                table.texts[it.key()] = it.value().get<std::string>();
            else
                context.report.AddError(context.content.FileOf(path), table.jsonPath + "/" + it.key(),
                                        "expected a text, got " + std::string(it.value().type_name()));
        }
        // Cutting the 8 characters of "Strings/" leaves the language as the map key, "en" for
        // "Strings/en".
        tables.emplace(path.substr(8), std::move(table));
    }
    return tables;
}

std::map<std::string, std::string> StringTableCheck::UsedKeys(const CheckContext& context) {
    std::map<std::string, std::string> used;
    auto note = [&](const LocalizedText& text, const std::string& source) {
        // emplace keeps the first source noted for a key. The scene is walked before the prefabs,
        // so a key shown in both is reported as shown by the scene.
        if (!text.key.empty())
            used.emplace(text.key, "a LocalizedText on \"" + JsonLocator::NodePath(*text.GetNode()) + "\" of " + source);
    };
    for (LocalizedText* text : context.content.SceneComponents<LocalizedText>()) note(*text, "the scene");
    for (const auto& [path, root] : context.content.Prefabs())
        for (LocalizedText* text : root->GetComponentsInChildren<LocalizedText>(true)) note(*text, path);
    return used;
}

void StringTableCheck::Run(const CheckContext& context) {
    LoadedContent& content = context.content;
    std::map<std::string, Table> tables = ReadTables(context);
    // Without an I18nManager in the scene no language is required to have a file, but the tables
    // that do exist are still checked.
    bool offersLanguages = !content.SceneComponents<I18nManager>().empty();
    if (offersLanguages)
        for (const std::string& language : I18nManager::LANGUAGES)
            if (!std::filesystem::exists(content.Root() / ("Strings/" + language + ".json")))
                context.report.AddError(content.FileOf("Strings/" + language), "",
                                        "missing: the game offers the language \"" + language + "\"");
    // With no usable table there is nothing to compare keys against, and the reasons have been
    // reported by now where a file was at fault.
    if (tables.empty()) return;

    std::map<std::string, std::string> used = UsedKeys(context);
    // The game looks up a missing or empty text as the key itself: every shown key needs a text.
    for (const auto& [language, table] : tables) {
        const std::string file = content.FileOf(table.path);
        for (const auto& [key, where] : used) {
            auto text = table.texts.find(key);
            if (text == table.texts.end() || text->second.empty())
                context.report.AddError(file, table.jsonPath, "no text for the key \"" + key + "\", shown by " + where);
        }
        // These keys go through AddNeed instead of AddError, because a name may belong to features
        // that have not landed yet.
        for (const NameNeed& need : context.names.strings) {
            auto text = table.texts.find(need.name);
            if (text == table.texts.end() || text->second.empty())
                context.report.AddNeed(context.names.AnyLanded(need.features), context.names.Label(need.features),
                                       file, table.jsonPath,
                                       "no text for the key \"" + need.name + "\", which the game asks for by name");
        }
    }
    // Every table holds the keys of the others.
    std::set<std::string> checked;
    // Keys handled by the pass above are left out of the comparison below, so that a missing one
    // is not reported again.
    for (const auto& [key, where] : used) checked.insert(key);
    for (const NameNeed& need : context.names.strings) checked.insert(need.name);
    std::map<std::string, std::string> firstHolder;  // key -> the first table that has it
    // Tables come in language order, so the holder is the alphabetically first one. If "de" has
    // keys a and b and "en" has only a, "en" is reported as lacking b, which "Strings/de" has.
    for (const auto& [language, table] : tables)
        for (const auto& [key, text] : table.texts) firstHolder.emplace(key, table.path);
    for (const auto& [language, table] : tables)
        for (const auto& [key, holder] : firstHolder)
            if (!table.texts.count(key) && !checked.count(key))
                context.report.AddError(content.FileOf(table.path), table.jsonPath,
                                        "no entry \"" + key + "\", which " + holder + " has");
}

}  // namespace kuji::content_check
