#pragma once
#include <string>

namespace engine {

// A problem in a content file: the file, the JSON path of the field and what was expected.
struct ContentError {
    std::string file;
    std::string jsonPath;
    std::string message;

    // "content/Maps/Map3.json: /children/0/components/2/killRange: expected a number, got \"far\""
    std::string ToString() const;
};

}  // namespace engine
