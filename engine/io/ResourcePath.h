#pragma once
#include <filesystem>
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

    // The real file behind `path` + ".json" under `canonicalRoot` (a path made canonical): why it
    // may not be read ("" when it may), with `exists` telling whether there is a regular file.
    // The check is on the file the path resolves to, so a symbolic link out of the root is refused.
    static std::string RealFile(const std::filesystem::path& canonicalRoot, std::string_view path,
                                std::filesystem::path& file, bool& exists, std::string_view rootName = "content");
    // Whether the canonical path `real` lies strictly inside `canonicalRoot`.
    static bool Inside(const std::filesystem::path& canonicalRoot, const std::filesystem::path& real);

    // "Maps/Map3" -> "Maps"; "Map3" -> "".
    static std::string_view Folder(std::string_view path);
    // "Maps/Map3" -> "Map3".
    static std::string_view Name(std::string_view path);
};

}  // namespace engine
