#pragma once
// Collider geometry in world space, without the simulation: used for closest points, bounds and
// the exact part of overlap queries.
#include "engine/math/Math.h"
#include "engine/math/Bounds.h"
#include "engine/physics/ColliderShape.h"

namespace engine {

// A collider's dimensions after the node's scale.
struct ScaledShape {
    ColliderShape::Kind kind = ColliderShape::Kind::Box;
    Vec3 halfExtents{0.5f};  // box
    float radius = 0.5f;     // sphere, capsule
    float halfSegment = 0.0f;  // capsule: half the length of its core segment
    int axis = 1;            // capsule
    Vec3 scale{1.0f};        // mesh points are scaled by this
    const std::vector<Vec3>* points = nullptr;
};

// Smallest dimension a shape is built with, so that zero sizes and scales stay sound.
inline constexpr float kMinShapeSize = 1e-3f;

ScaledShape ScaleShape(const ColliderShape& shape, const Vec3& lossyScale);

// A scaled shape placed in the world: `position` is its centre, `rotation` its node's rotation.
struct PlacedShape {
    ScaledShape shape;
    Vec3 position{0.0f};
    Quat rotation{1, 0, 0, 0};
};

// Closest point of a box, sphere or capsule (the point itself when inside). Meshes are the
// caller's business (they need a hull).
Vec3 ClosestPointOnPrimitive(const PlacedShape& placed, const Vec3& point);
Bounds PrimitiveBounds(const PlacedShape& placed);
// Mesh bounds from its points.
Bounds MeshBounds(const PlacedShape& placed);

}  // namespace engine
