#pragma once
// Convex hulls for mesh colliders, cut down to their most extreme corners when they have many
// points. Cutting a hull down is costly and fragments of one mesh are spawned again and
// again, so the cut-down points are kept per input (points and scale, compared exactly).
// Internal to the physics module: includes Bullet.
#include <BulletCollision/CollisionShapes/btConvexHullShape.h>

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/math/Math.h"

namespace engine {

class HullBuilder {
public:
    std::unique_ptr<btConvexHullShape> Build(const std::vector<Vec3>& points, const Vec3& scale);
    size_t CachedCount() const { return cachedCount_; }

private:
    struct Reduction {
        std::vector<btVector3> input;  // the scaled points
        std::vector<btVector3> reduced;  // empty when the cut failed
    };
    const Reduction& Reduce(const btConvexHullShape& hull);

    std::unordered_map<size_t, std::vector<Reduction>> reductions_;
    size_t cachedCount_ = 0;
};

}  // namespace engine
