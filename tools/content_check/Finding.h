#pragma once
#include <string>

namespace kuji::content_check {

// One problem the checker found: the file, the JSON path inside it (may be empty) and what is
// wrong. A pending finding belongs to a feature whose code is not written yet.
struct Finding {
    enum class Kind { Error, Pending };

    Kind kind = Kind::Error;
    std::string file;      // "content/Scene.json"
    std::string jsonPath;  // "/roots/0/components/2/prefabs", or "" for the whole file
    std::string message;
    std::string feature;   // the feature that needs it ("" for plain content errors)

    // "content/Scene.json: /roots/0/components/2/prefabs: no entry named \"Dog\""
    std::string ToString() const;
    bool operator==(const Finding&) const = default;
};

}  // namespace kuji::content_check
