#pragma once
#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

// A convex hull around `points` (node-local, scaled by the node's scale). The hull is always
// convex; `convex` is kept for content that states it.
class MeshCollider : public Collider {
public:
    std::vector<Vec3> points;
    bool convex = true;

    ColliderShape Shape() const override;
};

}  // namespace engine
