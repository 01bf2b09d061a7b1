#pragma once
#include <memory>
#include <string>

#include "engine/nav/NavBuildSettings.h"
#include "engine/nav/NavGeometry.h"
#include "engine/nav/NavMeshData.h"

namespace engine {

// Voxelises walkable geometry into a navigation mesh for one kind of agent.
class NavMeshBuilder {
public:
    struct Result {
        std::shared_ptr<NavMeshData> mesh;  // null when the build failed
        std::string error;                  // why it failed
        double milliseconds = 0.0;
        int polygons = 0;
        bool Ok() const { return mesh != nullptr; }
    };

    static Result Build(const NavGeometry& geometry, const NavBuildSettings& settings = {});
    // The first unusable setting, named ("cellSize must be above 0"), or "".
    static std::string CheckSettings(const NavBuildSettings& settings);

    // Grids larger than this many cells a side are refused (use a coarser cellSize).
    static constexpr int kMaxGridSide = 4096;
};

}  // namespace engine
