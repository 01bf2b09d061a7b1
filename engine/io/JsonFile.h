#pragma once
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace engine {

// Reading a content file as JSON (comments allowed). Problems come back as text for a content
// error: "invalid JSON at line 3, column 14: ...".
class JsonFile {
public:
    static constexpr std::uintmax_t kMaxBytes = 32u << 20;  // no content file comes near this

    // Empty string on success.
    static std::string Read(const std::filesystem::path& file, nlohmann::json& out);
    static std::string Parse(std::string_view text, nlohmann::json& out);
};

}  // namespace engine
