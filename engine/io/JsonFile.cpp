#include "engine/io/JsonFile.h"

#include <fstream>
#include <sstream>

#include "engine/core/JsonText.h"

namespace engine {

std::string JsonFile::Parse(std::string_view text, nlohmann::json& out) {
    return JsonText::Parse(text, out);
}

std::string JsonFile::Read(const std::filesystem::path& file, nlohmann::json& out) {
    std::error_code code;
    std::uintmax_t size = std::filesystem::file_size(file, code);
    if (code) return "cannot read the file (" + code.message() + ")";
    if (size > kMaxBytes) return "the file is larger than " + std::to_string(kMaxBytes >> 20) + " MB";
    std::ifstream stream(file, std::ios::binary);
    if (!stream) return "cannot open the file";
    std::ostringstream buffer;
    buffer << stream.rdbuf();
    if (stream.bad()) return "cannot read the file";
    return Parse(buffer.str(), out);
}

}  // namespace engine
