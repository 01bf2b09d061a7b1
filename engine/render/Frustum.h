#pragma once
#include <array>

#include "engine/math/Math.h"
#include "engine/math/Bounds.h"

namespace engine {

// A plane `normal . p + distance = 0`; points with a positive signed distance are on the normal's side.
struct Plane {
    Vec3 normal{0.0f, 1.0f, 0.0f};
    float distance = 0.0f;

    float SignedDistance(const Vec3& point) const { return glm::dot(normal, point) + distance; }
};

// The six planes of a camera's view volume, normals pointing inside.
class Frustum {
public:
    enum Side { Left, Right, Bottom, Top, Near, Far };

    // From a view-projection matrix whose clip space keeps -w <= x, y, z <= w (GL style).
    static Frustum FromMatrix(const Mat4& viewProjection);

    const Plane& GetPlane(Side side) const { return planes_[side]; }
    const std::array<Plane, 6>& Planes() const { return planes_; }

    bool Contains(const Vec3& point) const;
    // True when the box is inside or touches the volume. Conservative near the volume's edges
    // (a box just off a corner may count as touching), never the other way round.
    bool Intersects(const Bounds& bounds) const;

private:
    std::array<Plane, 6> planes_;
};

}  // namespace engine
