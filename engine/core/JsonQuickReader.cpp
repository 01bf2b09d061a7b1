/*
 * Parses JSON text in one forward pass straight into the caller's document, with no token objects
 * in between. Read starts at the outermost value; Value picks a reader by the first character, and
 * Object and Array call back into Value for what they hold. The methods share one cursor, `at_`: a
 * reader is entered with it on the first character of its token and, on success, leaves it just
 * past the last. A false goes straight up through the callers, with the cursor and the output left
 * part way, so nothing can resume after one.
 */
#include "engine/core/JsonQuickReader.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>

namespace engine {
namespace {

using Json = nlohmann::json;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Writes one code point as one to four UTF-8 bytes: the lead byte holds the top bits, each later
// byte six more. U+20AC takes the three-byte branch and gives E2 82 AC. Surrogates are not checked
// here; Escape has already refused or joined them.
void AppendUtf8(std::string& out, unsigned code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code <= 0x7FF) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code <= 0xFFFF) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

}  // namespace

JsonQuickReader::JsonQuickReader(std::string_view text, size_t maxDepth)
    : at_(text.data()), end_(text.data() + text.size()), maxDepth_(maxDepth) {}

bool JsonQuickReader::Read(std::string_view text, Json& out, size_t maxDepth) {
    JsonQuickReader reader(text, maxDepth);
    // The first value starts at depth 0, and each container adds one on entry, so `maxDepth`
    // counts nested containers: with 2, [[1]] is read and [[[1]]] is refused.
    if (!reader.SkipSpace() || !reader.Value(out, 0) || !reader.SkipSpace()) return false;
    // Anything left after the value and its trailing space or comments, such as the second number
    // in "1 2", makes the read fail.
    return reader.at_ == reader.end_;
}

bool JsonQuickReader::SkipSpace() {
    // Loops because space and comments may alternate any number of times. Reaching the end of the
    // text still returns true, so callers test for the end themselves before reading a character.
    while (at_ != end_) {
        const char c = *at_;
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
            ++at_;
        } else if (c == '/') {
            if (end_ - at_ < 2) return false;
            if (at_[1] == '/') {
                at_ += 2;
                // Stops on the line break without taking it; the outer loop then skips it as
                // whitespace. The end of the text also closes this kind of comment.
                while (at_ != end_ && *at_ != '\n' && *at_ != '\r') {
                    if (*at_ == '\0') return false;
                    ++at_;
                }
            } else if (at_[1] == '*') {
                at_ += 2;
                while (true) {
                    if (at_ == end_ || *at_ == '\0') return false;
                    if (*at_ == '*' && at_ + 1 != end_ && at_[1] == '/') break;
                    ++at_;
                }
                at_ += 2;
            } else {
                return false;
            }
        } else {
            return true;
        }
    }
    return true;
}

// Fills `out` in place, so a nested value is built inside its parent rather than moved there.
// Literals set `out` before the word is checked, which is harmless because a failed read leaves
// the output unspecified.
bool JsonQuickReader::Value(Json& out, size_t depth) {
    if (at_ == end_) return false;
    switch (*at_) {
        case '{':
            return Object(out, depth + 1);
        case '[':
            return Array(out, depth + 1);
        case '"': {
            out = std::string();
            return String(*out.get_ptr<std::string*>());
        }
        case 't':
            out = true;
            return Literal("true");
        case 'f':
            out = false;
            return Literal("false");
        case 'n':
            out = nullptr;
            return Literal("null");
        default:
            // Every other character lands here, including a stray ']' or '}': Number refuses
            // whatever does not start with a digit or a minus.
            return Number(out);
    }
}

bool JsonQuickReader::Object(Json& out, size_t depth) {
    if (depth > maxDepth_) return false;
    ++at_;  // '{'
    out = Json::object();
    // The reference points into the map that `out` now owns, so `out` must not be assigned again
    // while members are being added.
    auto& members = *out.get_ptr<Json::object_t*>();
    if (!SkipSpace() || at_ == end_) return false;
    if (*at_ == '}') {
        ++at_;
        return true;
    }
    std::string key;
    while (true) {
        // After a comma the loop comes back here and demands another key, so a trailing comma as
        // in {"a":1,} fails.
        if (at_ == end_ || *at_ != '"') return false;
        key.clear();
        if (!String(key) || !SkipSpace() || at_ == end_ || *at_ != ':') return false;
        ++at_;
        // The member is inserted as null before its value is read, and Value then fills it in the
        // map. The key is moved from on success, hence the clear() at the top of the loop.
        auto [member, added] = members.try_emplace(std::move(key));
        if (!added) return false;  // the full parser names the repeated key
        if (!SkipSpace() || !Value(member->second, depth) || !SkipSpace() || at_ == end_) return false;
        if (*at_ == '}') {
            ++at_;
            return true;
        }
        if (*at_ != ',') return false;
        ++at_;
        if (!SkipSpace()) return false;
    }
}

bool JsonQuickReader::Array(Json& out, size_t depth) {
    if (depth > maxDepth_) return false;
    ++at_;  // '['
    out = Json::array();
    auto& items = *out.get_ptr<Json::array_t*>();
    if (!SkipSpace() || at_ == end_) return false;
    if (*at_ == ']') {
        ++at_;
        return true;
    }
    while (true) {
        // The element is added first and filled in place. The reference from back() stays good
        // because this list does not grow again until Value returns.
        items.emplace_back();
        if (!Value(items.back(), depth) || !SkipSpace() || at_ == end_) return false;
        if (*at_ == ']') {
            ++at_;
            return true;
        }
        if (*at_ != ',') return false;
        ++at_;
        if (!SkipSpace()) return false;
    }
}

// Appends to `out`, which callers pass in empty. Plain ASCII is copied in whole runs; the scan
// stops only at a quote, a backslash, a control character or a byte of 0x80 and up. For "ab\ncd"
// it appends ab, then the escape, then cd.
bool JsonQuickReader::String(std::string& out) {
    ++at_;  // the opening quote
    while (true) {
        const char* run = at_;
        while (at_ != end_) {
            const auto c = static_cast<unsigned char>(*at_);
            if (c < 0x20 || c == '"' || c == '\\' || c >= 0x80) break;
            ++at_;
        }
        out.append(run, at_);
        if (at_ == end_) return false;
        const auto c = static_cast<unsigned char>(*at_);
        if (c == '"') {
            ++at_;
            return true;
        }
        // Raw control characters, line breaks and tabs included, are not allowed inside a string;
        // they have to be escaped.
        if (c < 0x20) return false;
        if (c == '\\') {
            if (!Escape(out)) return false;
        } else {
            const char* start = at_;
            if (!Utf8Sequence()) return false;
            out.append(start, at_);
        }
    }
}

bool JsonQuickReader::Escape(std::string& out) {
    ++at_;  // the backslash
    if (at_ == end_) return false;
    const char c = *at_++;
    switch (c) {
        case '"': out += '"'; return true;
        case '\\': out += '\\'; return true;
        case '/': out += '/'; return true;
        case 'b': out += '\b'; return true;
        case 'f': out += '\f'; return true;
        case 'n': out += '\n'; return true;
        case 'r': out += '\r'; return true;
        case 't': out += '\t'; return true;
        case 'u': break;
        default: return false;
    }
    unsigned code = 0;
    if (!Hex4(code)) return false;
    if (code >= 0xDC00 && code <= 0xDFFF) return false;  // a low surrogate alone
    if (code >= 0xD800 && code <= 0xDBFF) {
        if (end_ - at_ < 2 || at_[0] != '\\' || at_[1] != 'u') return false;
        at_ += 2;
        unsigned low = 0;
        if (!Hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
        // Joins the pair in one step: the constant is (0xD800 << 10) + 0xDC00 - 0x10000. For D83D
        // DE00, 0x360F400 + 0xDE00 - 0x35FDC00 gives 0x1F600.
        code = (code << 10) + low - 0x35FDC00u;
    }
    AppendUtf8(out, code);
    return true;
}

// Takes exactly four hex digits in either case, the first one being the highest: 20AC builds 0x2,
// 0x20, 0x20A, 0x20AC.
bool JsonQuickReader::Hex4(unsigned& code) {
    if (end_ - at_ < 4) return false;
    code = 0;
    for (int i = 0; i < 4; ++i) {
        const char c = *at_++;
        unsigned digit;
        if (c >= '0' && c <= '9')
            digit = static_cast<unsigned>(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = static_cast<unsigned>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            digit = static_cast<unsigned>(c - 'A' + 10);
        else
            return false;
        code = (code << 4) | digit;
    }
    return true;
}

// One well-formed UTF-8 sequence of two to four bytes (no overlong forms, no surrogates, nothing
// past U+10FFFF), as the full parser takes them.
bool JsonQuickReader::Utf8Sequence() {
    // Reads relative to the cursor without a bounds check, so each use below first compares `left`
    // with the length. Byte 0 is there because String calls only with a character at hand.
    const auto byte = [this](ptrdiff_t i) { return static_cast<unsigned char>(at_[i]); };
    const auto in = [&byte](ptrdiff_t i, unsigned low, unsigned high) { return byte(i) >= low && byte(i) <= high; };
    const unsigned lead = byte(0);
    const ptrdiff_t left = end_ - at_;
    int length = 0;
    bool ok = false;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        ok = left >= 2 && in(1, 0x80, 0xBF);
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // Only the second byte's range depends on the lead. E0 A0 80 is U+0800, the first code
        // point that needs three bytes, and ED 9F BF is U+D7FF, the last before the surrogates.
        const unsigned low = lead == 0xE0 ? 0xA0 : 0x80;
        const unsigned high = lead == 0xED ? 0x9F : 0xBF;
        ok = left >= 3 && in(1, low, high) && in(2, 0x80, 0xBF);
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // The same for four bytes: F0 90 80 80 is U+10000 and F4 8F BF BF is U+10FFFF.
        const unsigned low = lead == 0xF0 ? 0x90 : 0x80;
        const unsigned high = lead == 0xF4 ? 0x8F : 0xBF;
        ok = left >= 4 && in(1, low, high) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF);
    }
    if (!ok) return false;
    at_ += length;
    return true;
}

// The library's number kinds: an integer is unsigned when it has no sign and signed when it has
// one; a fraction or an exponent makes a float. Numbers that do not fit are the full parser's.
bool JsonQuickReader::Number(Json& out) {
    const char* start = at_;
    const bool negative = at_ != end_ && *at_ == '-';
    if (negative) ++at_;
    if (at_ == end_ || !IsDigit(*at_)) return false;
    bool fits = true;
    std::uint64_t magnitude = 0;
    if (*at_ == '0') {
        ++at_;
        // A zero may not lead other digits: 01 is refused, while 0, 0.5 and 0e1 go on.
        if (at_ != end_ && IsDigit(*at_)) return false;
    } else {
        while (at_ != end_ && IsDigit(*at_)) {
            const auto digit = static_cast<std::uint64_t>(*at_ - '0');
            // Tests before multiplying, as the product itself would wrap. With 1844674407370955161
            // so far, a 5 still fits and a 6 does not. The scan goes on regardless, because a
            // fraction or exponent may follow and then the magnitude is not used.
            if (magnitude > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) fits = false;
            magnitude = magnitude * 10 + digit;
            ++at_;
        }
    }
    bool isFloat = false;
    if (at_ != end_ && *at_ == '.') {
        isFloat = true;
        ++at_;
        if (at_ == end_ || !IsDigit(*at_)) return false;
        while (at_ != end_ && IsDigit(*at_)) ++at_;
    }
    if (at_ != end_ && (*at_ == 'e' || *at_ == 'E')) {
        isFloat = true;
        ++at_;
        if (at_ != end_ && (*at_ == '+' || *at_ == '-')) ++at_;
        if (at_ == end_ || !IsDigit(*at_)) return false;
        while (at_ != end_ && IsDigit(*at_)) ++at_;
    }
    if (!isFloat) {
        if (!fits) return false;
        if (!negative) {
            out = static_cast<Json::number_unsigned_t>(magnitude);
            return true;
        }
        // The lowest signed value has magnitude 2^63, one more than the highest positive one, so
        // it cannot be cast and then negated like the others and is set directly.
        constexpr std::uint64_t kLowest = std::uint64_t{1} << 63;
        if (magnitude > kLowest) return false;
        out = magnitude == kLowest ? std::numeric_limits<Json::number_integer_t>::min()
                                   : -static_cast<Json::number_integer_t>(magnitude);
        return true;
    }
    // Converts the whole span again from the sign on, since the loops above only checked its
    // shape. A value such as 1e400 comes back as an error.
    double value = 0.0;
    auto [end, error] = std::from_chars(start, at_, value);
    if (error != std::errc() || end != at_) return false;  // out of range: the full parser decides
    out = value;
    return true;
}

// Checks the length first so that memcmp stays inside the text. What follows the word is left to
// the caller: in [truex] Array finds the x where it needs a comma or a bracket.
bool JsonQuickReader::Literal(std::string_view word) {
    if (static_cast<size_t>(end_ - at_) < word.size() || std::memcmp(at_, word.data(), word.size()) != 0)
        return false;
    at_ += word.size();
    return true;
}

}  // namespace engine
