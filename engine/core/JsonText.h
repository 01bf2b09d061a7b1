#pragma once
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace engine {

// The one way content text becomes JSON: comments allowed; a byte-order mark, a key given
// twice in one object, nesting past kMaxDepth and numbers out of range are refused. Problems
// come back as text for a content error ("invalid JSON at line 3, column 14: ...").
class JsonText {
public:
    static constexpr size_t kMaxDepth = 1024;  // past what node readers allow, short of trouble

    // Empty string on success; on failure `out` is null.
    static std::string Parse(std::string_view text, nlohmann::json& out);
};

}  // namespace engine
