#pragma once
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string_view>

namespace engine {

// A quick reader for well-formed content JSON: it builds the very document the library's parser
// builds (comments allowed, the same number kinds), without that parser's token buffers and
// callbacks. It has no error texts: on anything it does not take (bad syntax, a key given twice,
// nesting past `maxDepth`, a number that does not fit, invalid UTF-8) it gives up, and the caller
// reads the text again with the full parser, which says what is wrong.
class JsonQuickReader {
public:
    // True with `out` set when the text is one well-formed value; false otherwise (`out` unspecified).
    static bool Read(std::string_view text, nlohmann::json& out, size_t maxDepth);

private:
    JsonQuickReader(std::string_view text, size_t maxDepth);

    bool Value(nlohmann::json& out, size_t depth);
    bool Object(nlohmann::json& out, size_t depth);
    bool Array(nlohmann::json& out, size_t depth);
    bool String(std::string& out);
    bool Escape(std::string& out);
    bool Hex4(unsigned& code);
    bool Utf8Sequence();
    bool Number(nlohmann::json& out);
    bool Literal(std::string_view word);
    bool SkipSpace();  // whitespace and comments; false on a broken comment

    const char* at_;
    const char* end_;
    size_t maxDepth_;
};

}  // namespace engine
