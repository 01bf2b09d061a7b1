#pragma once
#include <string>
#include <string_view>

namespace engine {

// Resource paths name files under the resource root: "Maps/Map3" is content/Maps/Map3.json.
// They use '/' only, and never reach outside the root.
class ResourcePath {
public:
    // Why `path` is not an acceptable resource path, or "" when it is. `rootName` appears in the
    // text ("\"..\" leaves content/").
    static std::string Problem(std::string_view path, std::string_view rootName = "content");

    // "Maps/Map3" -> "Maps"; "Map3" -> "".
    static std::string_view Folder(std::string_view path);
    // "Maps/Map3" -> "Map3".
    static std::string_view Name(std::string_view path);
};

}  // namespace engine
