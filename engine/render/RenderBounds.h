#pragma once
// Axis-aligned bounds helpers for drawing data. The Bounds type itself is the engine's one
// (declared with the physics queries); only its inline members are used here.
#include <initializer_list>

#include "engine/math/Math.h"
#include "engine/math/Bounds.h"

namespace engine::render {

// The smallest box holding every point; a zero box at the origin when there are none.
template <class Points>
Bounds BoundsOfPoints(const Points& points) {
    bool any = false;
    Vec3 low{0.0f};
    Vec3 high{0.0f};
    for (const Vec3& p : points) {
        low = any ? glm::min(low, p) : p;
        high = any ? glm::max(high, p) : p;
        any = true;
    }
    return Bounds::FromMinMax(low, high);
}

// The world box around a local box carried by `toWorld` (its eight corners).
Bounds TransformBounds(const Bounds& local, const Mat4& toWorld);

}  // namespace engine::render
