#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

namespace kuji::app {

// Code points of a UTF-8 string. Malformed bytes (stray continuation bytes, truncated or
// overlong sequences, surrogates, values past U+10FFFF) each become U+FFFD, so strings from
// content never stop drawing.
std::vector<uint32_t> DecodeUtf8(std::string_view text);

}  // namespace kuji::app
