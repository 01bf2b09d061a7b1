#pragma once
#include "engine/math/Math.h"

namespace engine {

// A half-line: origin and unit direction (world space unless said otherwise).
struct Ray {
    Vec3 origin{0.0f};
    Vec3 direction{0.0f, 0.0f, 1.0f};

    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
