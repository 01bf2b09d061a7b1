/*
 * Collider dimensions are first scaled by ScaleShape, and the result, placed with a position and
 * rotation, feeds the closest-point and bounds functions. Boxes, spheres and capsules are solved
 * directly from their dimensions, while a convex mesh gets bounds from its points and no closest
 * point. The functions keep no state, but a scaled shape only points at its mesh points, so these
 * must outlive it.
 */
#include "engine/physics/internal/ShapeMath.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

float AtLeast(float value) { return std::max(value, kMinShapeSize); }

Vec3 Axis(int axis) {
    Vec3 a{0.0f};
    a[std::clamp(axis, 0, 2)] = 1.0f;
    return a;
}

}  // namespace

ScaledShape ScaleShape(const ColliderShape& shape, const Vec3& lossyScale) {
    // Dimensions use the scale's magnitude, while out.scale keeps the signs so that mirrored mesh
    // points stay mirrored.
    Vec3 s = glm::abs(lossyScale);
    ScaledShape out;
    out.kind = shape.kind;
    out.scale = lossyScale;
    out.points = shape.points;
    switch (shape.kind) {
        case ColliderShape::Kind::Box:
            // A size of 2 under a scale of -3 gives a half extent of 3.
            for (int i = 0; i < 3; ++i) out.halfExtents[i] = AtLeast(std::fabs(shape.size[i]) * s[i] * 0.5f);
            break;
        case ColliderShape::Kind::Sphere:
            // A sphere cannot become an ellipsoid, so the largest scale wins: radius 0.5 under (1,
            // 2, 3) becomes 1.5.
            out.radius = AtLeast(std::fabs(shape.radius) * std::max({s.x, s.y, s.z}));
            break;
        case ColliderShape::Kind::Capsule: {
            int axis = std::clamp(shape.direction, 0, 2);
            // The larger scale of the two axes across the capsule; for axis 1 these are z and x.
            float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
            out.axis = axis;
            out.radius = AtLeast(std::fabs(shape.radius) * across);
            float height = std::fabs(shape.height) * s[axis];
            // The height includes both caps: height 2 with radius 0.5 leaves a half segment of
            // 0.5. A height below the diameter leaves 0, which is a sphere.
            out.halfSegment = std::max(0.0f, height * 0.5f - out.radius);
            break;
        }
        case ColliderShape::Kind::ConvexMesh:
            break;
    }
    return out;
}

Vec3 ClosestPointOnPrimitive(const PlacedShape& placed, const Vec3& point) {
    const ScaledShape& shape = placed.shape;
    switch (shape.kind) {
        case ColliderShape::Kind::Box: {
            // In the box's own frame the closest point is a clamp per axis, and a point inside
            // comes through unchanged apart from rounding.
            Vec3 local = glm::inverse(placed.rotation) * (point - placed.position);
            Vec3 clamped = glm::clamp(local, -shape.halfExtents, shape.halfExtents);
            return placed.position + placed.rotation * clamped;
        }
        case ColliderShape::Kind::Sphere: {
            Vec3 offset = point - placed.position;
            float distance = glm::length(offset);
            // Returning here also keeps a point at the very centre from dividing by a zero
            // distance below.
            if (distance <= shape.radius) return point;
            return placed.position + offset * (shape.radius / distance);
        }
        case ColliderShape::Kind::Capsule: {
            Vec3 axis = placed.rotation * Axis(shape.axis);
            // The nearest point on the core segment reduces the rest to the sphere case.
            float along = std::clamp(glm::dot(point - placed.position, axis), -shape.halfSegment, shape.halfSegment);
            Vec3 core = placed.position + axis * along;
            Vec3 offset = point - core;
            float distance = glm::length(offset);
            if (distance <= shape.radius) return point;
            return core + offset * (shape.radius / distance);
        }
        case ColliderShape::Kind::ConvexMesh:
            break;
    }
    return point;
}

Bounds PrimitiveBounds(const PlacedShape& placed) {
    const ScaledShape& shape = placed.shape;
    switch (shape.kind) {
        case ColliderShape::Kind::Box: {
            glm::mat3 r = glm::mat3_cast(placed.rotation);
            Vec3 extents{0.0f};
            // The columns of r are the box's axes in the world, and their absolute values add up
            // to the farthest reach. A unit half-extent cube turned 45 degrees about y reaches
            // about 1.414 along x and z.
            for (int i = 0; i < 3; ++i) extents += glm::abs(r[i]) * shape.halfExtents[i];
            return {placed.position, extents};
        }
        case ColliderShape::Kind::Sphere:
            return {placed.position, Vec3{shape.radius}};
        case ColliderShape::Kind::Capsule: {
            Vec3 axis = placed.rotation * Axis(shape.axis);
            // The segment's reach on each world axis, plus the radius, which is the same in all
            // directions.
            return {placed.position, glm::abs(axis) * shape.halfSegment + Vec3{shape.radius}};
        }
        case ColliderShape::Kind::ConvexMesh:
            return MeshBounds(placed);
    }
    return {placed.position, Vec3{0.0f}};
}

Bounds MeshBounds(const PlacedShape& placed) {
    const std::vector<Vec3>* points = placed.shape.points;
    if (!points || points->empty()) return {placed.position, Vec3{0.0f}};
    // Starts at a real point, not at the node's position, which may lie well outside the mesh.
    // Scale comes before rotation, as the scale is along the mesh's own axes.
    Vec3 first = placed.position + placed.rotation * ((*points)[0] * placed.shape.scale);
    Bounds bounds{first, Vec3{0.0f}};
    for (const Vec3& p : *points) bounds.Encapsulate(placed.position + placed.rotation * (p * placed.shape.scale));
    return bounds;
}

}  // namespace engine
