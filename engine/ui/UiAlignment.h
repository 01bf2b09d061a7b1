#pragma once
#include "engine/math/Math.h"

namespace engine {

// Where content sits inside a rectangle (texts, layout groups).
enum class UiAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

// Normalised anchor of an alignment: x 0 left .. 1 right, y 0 bottom .. 1 top.
inline Vec2 AlignmentPoint(UiAlignment alignment) {
    int index = static_cast<int>(alignment);
    if (index < 0 || index > 8) index = 4;
    return {(index % 3) * 0.5f, 1.0f - (index / 3) * 0.5f};
}

}  // namespace engine
