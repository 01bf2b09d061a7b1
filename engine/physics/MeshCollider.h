#pragma once
#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

// A convex hull around `points` (node-local, scaled by the node's scale). With no points of its
// own it takes the corner points of the procedural mesh drawn by its node's mesh renderer, and
// follows that mesh when it changes; a box, round sphere or capsule mesh becomes that primitive
// instead of a hull. The hull is always convex; `convex` is kept for content that states it.
class MeshCollider : public Collider {
public:
    const std::vector<Vec3>& Points() const { return points_; }
    void SetPoints(const std::vector<Vec3>& points);
    bool Convex() const { return convex_; }
    void SetConvex(bool convex);

    ColliderShape Shape() const override;
    // The points the hull is built from: `points`, else the node's mesh corners (may be empty).
    const std::vector<Vec3>& HullPoints() const;
    // True when the hull comes from the drawn mesh: its renderer tells the node's watcher (the
    // physics world) when the shape changes.
    bool FollowsDrawnMesh() const { return points_.empty(); }
    // Names the node's drawn mesh shape (0 for none); changes when that shape changes.
    uint64_t DrawnMeshKey() const;

private:
    // The primitive the node's drawn mesh is, when it is one.
    bool PrimitiveOfMesh(ColliderShape& out) const;

    std::vector<Vec3> points_;
    bool convex_ = true;
    mutable std::vector<Vec3> meshPoints_;
    mutable uint64_t meshKey_ = 0;
};

}  // namespace engine
