#include "engine/io/JsonFile.h"

#include <fstream>
#include <sstream>

namespace engine {
namespace {

// nlohmann reports the byte where it gave up; authors want a line and a column (1-based).
std::string Position(std::string_view text, size_t byte) {
    size_t end = std::min(byte, text.size());
    size_t line = 1, column = 0;
    for (size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 0;
        } else {
            ++column;
        }
    }
    if (column == 0) column = 1;
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// "[json.exception.parse_error.101] parse error at line 1, column 5: syntax error ..." -> "syntax error ..."
std::string Detail(const char* what) {
    std::string text = what;
    size_t bracket = text.find("] ");
    if (bracket != std::string::npos) text = text.substr(bracket + 2);
    const std::string prefix = "parse error";
    if (text.rfind(prefix, 0) == 0) {
        size_t colon = text.find(": ");
        if (colon != std::string::npos) text = text.substr(colon + 2);
    }
    return text;
}

}  // namespace

std::string JsonFile::Parse(std::string_view text, nlohmann::json& out) {
    try {
        out = nlohmann::json::parse(text.begin(), text.end(), nullptr, true, true);
        return {};
    } catch (const nlohmann::json::parse_error& error) {
        return "invalid JSON at " + Position(text, error.byte) + ": " + Detail(error.what());
    } catch (const nlohmann::json::exception& error) {
        return std::string("invalid JSON: ") + Detail(error.what());
    }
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
