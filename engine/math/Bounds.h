/*
 * Containment and overlap compare centre distances with half sizes, axis by axis, while growing
 * goes through the min and max corners and converts back.
 */
#pragma once
#include "engine/math/Math.h"

namespace engine {

// An axis-aligned box in world space: centre and half sizes.
struct Bounds {
    Vec3 center{0.0f};
    Vec3 extents{0.0f};

    static Bounds FromMinMax(const Vec3& min, const Vec3& max) { return {(min + max) * 0.5f, (max - min) * 0.5f}; }
    Vec3 Min() const { return center - extents; }
    Vec3 Max() const { return center + extents; }
    Vec3 Size() const { return extents * 2.0f; }
    // Faces count as inside, so a zero-size box still contains its own centre.
    bool Contains(const Vec3& point) const {
        Vec3 d = glm::abs(point - center);
        return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
    }
    bool Intersects(const Bounds& other) const {
        Vec3 d = glm::abs(other.center - center);
        Vec3 reach = extents + other.extents;
        return d.x <= reach.x && d.y <= reach.y && d.z <= reach.z;
    }
    Vec3 ClosestPoint(const Vec3& point) const { return glm::clamp(point, Min(), Max()); }
    // A default box is a point at the origin, and growing keeps it: adding (4,0,0) gives centre
    // (2,0,0) and extents (2,0,0).
    void Encapsulate(const Vec3& point) { *this = FromMinMax(glm::min(Min(), point), glm::max(Max(), point)); }
    void Encapsulate(const Bounds& other) { *this = FromMinMax(glm::min(Min(), other.Min()), glm::max(Max(), other.Max())); }
};

}  // namespace engine
