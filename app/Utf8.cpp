/*
 * Walks the bytes once, turning each well-formed sequence into one code point and each byte it has
 * to reject into U+FFFD.
 */
#include "app/Utf8.h"

namespace kuji::app {

std::vector<uint32_t> DecodeUtf8(std::string_view text) {
    constexpr uint32_t kReplacement = 0xFFFD;
    std::vector<uint32_t> out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        unsigned char lead = static_cast<unsigned char>(text[i]);
        int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        if (length == 0) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        if (length == 1) {
            out.push_back(lead);
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload bits: 0xC3 0xA9 gives 0xC3 & 0x1F = 3, then (3 <<
        // 6) | 0x29 = 0xE9.
        uint32_t cp = lead & (0x7F >> length);
        bool ok = i + length <= text.size();
        for (int k = 1; ok && k < length; ++k) {
            unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) ok = false;
            else cp = (cp << 6) | (next & 0x3F);
        }
        // Indexed by length: 0xC0 0xAF decodes to 0x2F, which is below 0x80, so it is refused as
        // overlong.
        static const uint32_t minimum[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (ok && (cp < minimum[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
        // Skipping one byte instead of `length` keeps what follows a broken lead: 0xE2 0x41 gives
        // U+FFFD, then 'A'.
        if (!ok) {
            out.push_back(kReplacement);
            ++i;  // resynchronise on the next byte
            continue;
        }
        out.push_back(cp);
        i += length;
    }
    return out;
}

}  // namespace kuji::app
