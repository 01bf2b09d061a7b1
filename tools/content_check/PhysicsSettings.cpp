#include "tools/content_check/PhysicsSettings.h"

#include "engine/core/Layers.h"

namespace kuji::content_check {

std::vector<engine::ContentError> PhysicsSettings::Load(const std::filesystem::path& root,
                                                       const std::string& rootName) {
    // Every tree starts from the built-in table, so that one tree's layers never leak into the next.
    engine::Layers::ResetToBuiltIn();
    std::filesystem::path file = root / "Physics.json";
    std::error_code error;
    if (!std::filesystem::exists(file, error)) return {};
    return engine::Layers::LoadFile(file.string(), rootName + "/Physics.json");
}

}  // namespace kuji::content_check
