#pragma once
#include "engine/math/Math.h"

namespace engine {

// A 2D affine map (rotation, scale, translation) from a UI node's local space to its canvas.
struct UiTransform2D {
    // Columns: x axis, y axis, translation.
    Vec2 xAxis{1.0f, 0.0f};
    Vec2 yAxis{0.0f, 1.0f};
    Vec2 offset{0.0f};

    static UiTransform2D Translation(const Vec2& t) { return {{1, 0}, {0, 1}, t}; }
    static UiTransform2D Scale(const Vec2& s) { return {{s.x, 0}, {0, s.y}, {0, 0}}; }
    static UiTransform2D Rotation(float degrees) {
        float radians = degrees * math::kDeg2Rad;
        float c = std::cos(radians), s = std::sin(radians);
        return {{c, s}, {-s, c}, {0, 0}};
    }

    Vec2 Apply(const Vec2& p) const { return xAxis * p.x + yAxis * p.y + offset; }
    Vec2 ApplyVector(const Vec2& v) const { return xAxis * v.x + yAxis * v.y; }
    UiTransform2D operator*(const UiTransform2D& inner) const {
        return {ApplyVector(inner.xAxis), ApplyVector(inner.yAxis), Apply(inner.offset)};
    }
    float Determinant() const { return xAxis.x * yAxis.y - yAxis.x * xAxis.y; }
    // False when the map squashes everything to a line (a scale of 0).
    bool InverseApply(const Vec2& p, Vec2& local) const {
        float det = Determinant();
        if (std::abs(det) < 1e-12f) return false;
        Vec2 d = p - offset;
        local = {(d.x * yAxis.y - d.y * yAxis.x) / det, (xAxis.x * d.y - xAxis.y * d.x) / det};
        return true;
    }
};

}  // namespace engine
