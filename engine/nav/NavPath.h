#pragma once
#include <cstdint>
#include <vector>

#include "engine/math/Math.h"

namespace engine {

// Complete: the path reaches the destination. Partial: the destination cannot be reached and the
// path ends at the nearest reachable point. Invalid: no path (an end is not on the mesh, or there
// is no mesh).
enum class NavPathStatus { Complete, Partial, Invalid };

// A path over the navigation mesh: its status and its corners, from the start to the end.
class NavPath {
public:
    NavPathStatus status = NavPathStatus::Invalid;
    std::vector<Vec3> corners;

    bool Found() const { return status != NavPathStatus::Invalid; }
    // Length along the corners (0 for an invalid path).
    float Length() const;
    void Clear();

private:
    friend class NavMeshData;
    friend class NavigationSystem;
    std::vector<uint64_t> polygons_;  // the mesh polygons the path crosses, for agents that follow it
    uint64_t meshId_ = 0;             // the mesh it was computed on
};

}  // namespace engine
