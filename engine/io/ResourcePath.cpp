/*
 * Checks resource paths and maps them to JSON files in two stages. Problem judges the text alone;
 * RealFile then resolves the path on disk and has Inside compare the result with the root. Both
 * are needed, because the text cannot show where a symbolic link leads.
 */
#include "engine/io/ResourcePath.h"

namespace engine {

std::string ResourcePath::Problem(std::string_view path, std::string_view rootName) {
    std::string root(rootName);
    if (path.empty()) return "empty resource path";
    if (path.front() == '/') return "an absolute path leaves " + root + "/";
    // The cast keeps bytes of 0x80 and above, as in UTF-8 names, from comparing as negative and
    // being refused.
    for (char c : path) {
        if (c == '\\') return "backslashes are not allowed (use \"/\")";
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return "control characters are not allowed";
    }
    size_t start = 0;
    // Checks one segment per round, the last included. "Maps/" ends with an empty segment and is
    // refused, as is "a//b".
    while (true) {
        size_t slash = path.find('/', start);
        std::string_view segment =
            path.substr(start, slash == std::string_view::npos ? slash : slash - start);
        if (segment.empty()) return "empty path segment";
        if (segment == "..") return "\"..\" leaves " + root + "/";
        if (segment == ".") return "\".\" segments are not allowed";
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return {};
}

std::string ResourcePath::RealFile(const std::filesystem::path& canonicalRoot, std::string_view path,
                                   std::filesystem::path& file, bool& exists, std::string_view rootName) {
    exists = false;
    if (std::string problem = Problem(path, rootName); !problem.empty()) return problem;
    // An empty root means that no folder was found, so nothing exists under it.
    if (canonicalRoot.empty()) return {};
    std::error_code code;
    std::filesystem::path real = std::filesystem::canonical(canonicalRoot / (std::string(path) + ".json"), code);
    if (code) return {};  // no such file (or a dangling link)
    if (!Inside(canonicalRoot, real))
        return "the file lies outside " + std::string(rootName) + "/ (through a symbolic link)";
    exists = std::filesystem::is_regular_file(real, code);
    file = real;
    return {};
}

// Compares whole path components, so /data/content2 is not inside /data/content, as a plain text
// prefix would suggest. The last test refuses the root itself.
bool ResourcePath::Inside(const std::filesystem::path& canonicalRoot, const std::filesystem::path& real) {
    auto rootIt = canonicalRoot.begin();
    auto it = real.begin();
    for (; rootIt != canonicalRoot.end(); ++rootIt, ++it)
        if (it == real.end() || *it != *rootIt) return false;
    return it != real.end();
}

std::string_view ResourcePath::Folder(std::string_view path) {
    size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string_view{} : path.substr(0, slash);
}

std::string_view ResourcePath::Name(std::string_view path) {
    size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace engine
