#pragma once
#include <optional>

#include "engine/math/Math.h"
#include "engine/nav/NavPath.h"

namespace engine {

// Queries on the current engine's active navigation mesh, for game code.
class NavMesh {
public:
    // The nearest mesh point within `maxDistance` of `point`, if any.
    static std::optional<Vec3> SamplePosition(const Vec3& point, float maxDistance);
    static bool SamplePosition(const Vec3& point, Vec3& hit, float maxDistance);
    // A path from `from` to `to`: complete, partial (ends at the nearest reachable point) or invalid.
    static NavPath CalculatePath(const Vec3& from, const Vec3& to);
    // The same into `path`; true when the path is complete or partial.
    static bool CalculatePath(const Vec3& from, const Vec3& to, NavPath& path);
    static bool Exists();
};

}  // namespace engine
