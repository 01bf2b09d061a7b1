#pragma once
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/ContentError.h"

namespace engine {
class Resources;
}

namespace Vandrel::GameUtils {

// A language's texts by key, as a file of Strings/ holds them: {"strings": {"KEY": "text"}}, or
// the object of texts at the top.
class StringTable {
public:
    // Fills `texts` from `document`; returns the JSON path and text of the problem, or "" when the
    // table reads. Entries that are not texts are skipped (the content checker names them).
    static std::string Read(const nlohmann::json& document, std::map<std::string, std::string>& texts,
                            std::string& jsonPath);
    // Loads Strings/<language> through `resources` into `texts`; the problems found, each naming
    // the file (a file that does not load has its errors in the resources' list as well).
    static std::vector<engine::ContentError> Load(engine::Resources& resources, const std::string& language,
                                                  std::map<std::string, std::string>& texts);
};

}  // namespace Vandrel::GameUtils
