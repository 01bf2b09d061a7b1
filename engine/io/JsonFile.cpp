/*
 * Reads a whole file into memory and parses it through JsonText, refusing files that measure more
 * than kMaxBytes. File system failures come back as text like parse errors do, and leave `out`
 * untouched.
 */
#include "engine/io/JsonFile.h"

#include <fstream>
#include <sstream>

#include "engine/core/JsonText.h"

namespace engine {

std::string JsonFile::Parse(std::string_view text, nlohmann::json& out) {
    return JsonText::Parse(text, out);
}

std::string JsonFile::Read(const std::filesystem::path& file, nlohmann::json& out) {
    // With an error code, file_size reports a missing file as a message instead of throwing.
    std::error_code code;
    std::uintmax_t size = std::filesystem::file_size(file, code);
    if (code) return "cannot read the file (" + code.message() + ")";
    if (size > kMaxBytes) return "the file is larger than " + std::to_string(kMaxBytes >> 20) + " MB";
    std::ifstream stream(file, std::ios::binary);
    if (!stream) return "cannot open the file";
    // One buffer of the file's size, read in one go; a file that grew since is read to its end.
    std::string text(static_cast<size_t>(size), '\0');
    stream.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (stream.bad()) return "cannot read the file";
    // Drops the unread tail if the file has shrunk since it was measured.
    text.resize(static_cast<size_t>(stream.gcount()));
    // Only a full buffer can have more behind it; a short read has already met the end.
    if (stream.gcount() == static_cast<std::streamsize>(size) && stream.peek() != std::ifstream::traits_type::eof()) {
        std::ostringstream rest;
        rest << stream.rdbuf();
        if (stream.bad()) return "cannot read the file";
        text += rest.str();
    }
    return Parse(text, out);
}

}  // namespace engine
