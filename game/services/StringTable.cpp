/*
 * Loads one language's JSON file and copies its texts into a map, reporting problems as a list of
 * content errors that is empty on success. Load finds the asset and Read checks its shape, handing
 * back the JSON path at fault so that the error can name it.
 */
#include "game/services/StringTable.h"

#include "engine/core/Serialization.h"
#include "engine/io/JsonAsset.h"
#include "engine/io/Resources.h"

namespace Vandrel::GameUtils {

std::string StringTable::Read(const nlohmann::json& document, std::map<std::string, std::string>& texts,
                              std::string& jsonPath) {
    texts.clear();
    // Both {"strings": {"play": "Play"}} and a bare {"play": "Play"} are accepted.
    const bool nested = document.is_object() && document.contains("strings");
    const nlohmann::json& strings = nested ? document["strings"] : document;
    jsonPath = nested ? "/strings" : "";
    if (!strings.is_object()) return "expected an object of key: text, got " + engine::DescribeJson(strings);
    // Values that are not strings are skipped without an error; such a key is simply absent from
    // the map.
    for (auto it = strings.begin(); it != strings.end(); ++it)
        if (it.value().is_string()) texts[it.key()] = it.value().get<std::string>();
    return {};
}

std::vector<engine::ContentError> StringTable::Load(engine::Resources& resources, const std::string& language,
                                                   std::map<std::string, std::string>& texts) {
    // Emptied first, so a failed load leaves no texts of the previous language.
    texts.clear();
    const std::string path = "Strings/" + language;
    const std::string file = resources.RootName() + "/" + path + ".json";
    auto* asset = resources.Load<engine::JsonAsset>(path);
    if (!asset) {
        std::vector<engine::ContentError> errors = resources.Errors();
        // Added only when the resources recorded no error, so that a failure is not returned as an
        // empty list, which means success.
        if (errors.empty()) errors.push_back({file, "", "no string table for \"" + language + "\""});
        return errors;
    }
    std::string jsonPath;
    std::string problem = Read(asset->Value(), texts, jsonPath);
    if (problem.empty()) return {};
    return {{file, jsonPath, problem}};
}

}  // namespace Vandrel::GameUtils
