#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/ContentError.h"

namespace kuji::content_check {

// content/Physics.json, read the way the engine reads it: the layer table (whose names prefabs
// use) and the collision matrix.
class PhysicsSettings {
public:
    // Problems of the file; none when it is absent (the built-in table applies then).
    static std::vector<engine::ContentError> Load(const std::filesystem::path& root, const std::string& rootName);
};

}  // namespace kuji::content_check
