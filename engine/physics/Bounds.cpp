/*
 * Tests and grows axis-aligned boxes held as a centre and half extents. Boxes that merely touch
 * count as intersecting, and growing goes through the minimum and maximum corners.
 */
#include "engine/physics/Bounds.h"

namespace engine {

bool Bounds::Contains(const Vec3& point) const {
    Vec3 d = glm::abs(point - center);
    return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
}

bool Bounds::Intersects(const Bounds& other) const {
    Vec3 d = glm::abs(other.center - center);
    Vec3 reach = extents + other.extents;
    return d.x <= reach.x && d.y <= reach.y && d.z <= reach.z;
}

// Clamps each axis separately, so a point inside comes back as it is.
Vec3 Bounds::ClosestPoint(const Vec3& point) const { return glm::clamp(point, Min(), Max()); }

void Bounds::Encapsulate(const Vec3& point) { *this = FromMinMax(glm::min(Min(), point), glm::max(Max(), point)); }

void Bounds::Encapsulate(const Bounds& other) {
    *this = FromMinMax(glm::min(Min(), other.Min()), glm::max(Max(), other.Max()));
}

}  // namespace engine
