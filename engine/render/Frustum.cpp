/*
 * Derives six inward-facing planes from a matrix and tests points and boxes against them. Both
 * tests give up at the first plane that has the whole shape behind it.
 */
#include "engine/render/Frustum.h"

namespace engine {

namespace {

Plane Normalised(const Vec4& coefficients) {
    Vec3 normal(coefficients);
    float length = glm::length(normal);
    // Dividing by a length near zero would blow up, so the default plane is returned instead.
    if (length < math::kEpsilon) return {};
    return {normal / length, coefficients.w / length};
}

}  // namespace

Frustum Frustum::FromMatrix(const Mat4& m) {
    // Rows of the matrix (glm stores columns).
    Vec4 row0(m[0][0], m[1][0], m[2][0], m[3][0]);
    Vec4 row1(m[0][1], m[1][1], m[2][1], m[3][1]);
    Vec4 row2(m[0][2], m[1][2], m[2][2], m[3][2]);
    Vec4 row3(m[0][3], m[1][3], m[2][3], m[3][3]);
    Frustum frustum;
    // Clip space keeps x >= -w, which is (row3 + row0) . p >= 0; upper limits subtract the row
    // instead.
    frustum.planes_[Left] = Normalised(row3 + row0);
    frustum.planes_[Right] = Normalised(row3 - row0);
    frustum.planes_[Bottom] = Normalised(row3 + row1);
    frustum.planes_[Top] = Normalised(row3 - row1);
    frustum.planes_[Near] = Normalised(row3 + row2);
    frustum.planes_[Far] = Normalised(row3 - row2);
    return frustum;
}

bool Frustum::Contains(const Vec3& point) const {
    for (const Plane& plane : planes_)
        if (plane.SignedDistance(point) < 0.0f) return false;
    return true;
}

bool Frustum::Intersects(const Bounds& bounds) const {
    for (const Plane& plane : planes_) {
        // The box corner furthest along the normal.
        float reach = glm::dot(glm::abs(plane.normal), bounds.extents);
        // With a reach of 2, a centre at -1.5 gives 0.5 and passes, while one at -3 gives -1 and
        // is outside.
        if (plane.SignedDistance(bounds.center) + reach < 0.0f) return false;
    }
    return true;
}

}  // namespace engine
