#pragma once
#include <cstdint>
#include <vector>

#include "engine/math/Math.h"

namespace engine {

// The geometry a collider asks for, in its node's local space before scaling.
struct ColliderShape {
    enum class Kind : uint8_t { Box, Sphere, Capsule, ConvexMesh };

    Kind kind = Kind::Box;
    Vec3 size{1.0f};       // box: full size
    float radius = 0.5f;   // sphere, capsule
    float height = 2.0f;   // capsule: end to end, caps included
    int direction = 1;     // capsule axis: 0 x, 1 y, 2 z
    const std::vector<Vec3>* points = nullptr;  // convex mesh: the hull's points

    bool SameAs(const ColliderShape& other) const;
};

}  // namespace engine
