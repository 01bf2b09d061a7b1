#pragma once
#include "engine/math/Math.h"

namespace engine {

// An axis-aligned rectangle: min is the lower-left corner, max the upper-right (y up).
struct UiBox {
    Vec2 min{0.0f};
    Vec2 max{0.0f};

    static UiBox FromPositionSize(const Vec2& position, const Vec2& size) { return {position, position + size}; }
    Vec2 Size() const { return max - min; }
    Vec2 Center() const { return (min + max) * 0.5f; }
    float Width() const { return max.x - min.x; }
    float Height() const { return max.y - min.y; }
    // Point at normalised coordinates (0,0 lower-left, 1,1 upper-right).
    Vec2 PointAt(const Vec2& normalised) const { return min + Size() * normalised; }
    bool Contains(const Vec2& point) const {
        return point.x >= min.x && point.x <= max.x && point.y >= min.y && point.y <= max.y;
    }
    bool operator==(const UiBox&) const = default;
};

}  // namespace engine
