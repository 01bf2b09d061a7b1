/*
 * Chooses the shape of a mesh collider. Shape() first tries to express the drawn mesh as a box,
 * sphere or capsule and otherwise hands out hull points: the collider's own, else corners taken
 * from the drawn mesh. Those corners are cached under a key hashed from the mesh's description.
 * Without the render module there is no drawn mesh, so the collider's own points are the only
 * source.
 */
#include "engine/physics/MeshCollider.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Node.h"
#include "engine/core/Serialization.h"

#ifdef KUJI_PHYSICS_WITH_RENDER
#include "engine/render/ShapeRenderer.h"
#endif

namespace engine {

// An equal list sends no notice. An empty list makes the collider follow the drawn mesh again.
void MeshCollider::SetPoints(const std::vector<Vec3>& points) {
    if (points == points_) return;
    points_ = points;
    MarkChanged();
}

void MeshCollider::SetConvex(bool convex) { convex_ = convex; }  // the hull is convex either way

uint64_t MeshCollider::DrawnMeshKey() const {
#ifdef KUJI_PHYSICS_WITH_RENDER
    const ShapeRenderer* renderer = GetNode() ? GetNode()->GetComponent<ShapeRenderer>() : nullptr;
    if (!renderer) return 0;
    MeshShape shape = renderer->Shape();
    uint64_t key = 1469598103934665603ull;
    // Folds the bytes in one by one, so order counts. The fields are fed separately, which keeps
    // padding bytes of MeshShape, whose values are not defined, out of the key.
    auto mix = [&key](const void* data, size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) key = (key ^ bytes[i]) * 1099511628211ull;
    };
    int kind = static_cast<int>(shape.kind);
    mix(&kind, sizeof kind);
    mix(&shape.size, sizeof shape.size);
    mix(&shape.segments, sizeof shape.segments);
    return key | 1;  // never 0, the empty key
#else
    return 0;
#endif
}

// A const call that may rewrite the cache, so it must not run on two threads at once. The returned
// reference is to a member, whose contents change with SetPoints or a later rebuild.
const std::vector<Vec3>& MeshCollider::HullPoints() const {
    if (!points_.empty()) return points_;
#ifdef KUJI_PHYSICS_WITH_RENDER
    // Rebuilt only when the drawn shape changes.
    uint64_t key = DrawnMeshKey();
    // A lost renderer empties the cache and stores key 0, so the same shape is rebuilt when drawn
    // again.
    if (key == 0) {
        meshPoints_.clear();
    } else if (key != meshKey_) {
        // A key other than 0 means the renderer was found, so it can be dereferenced.
        meshPoints_ = ProceduralMesh::HullPoints(GetNode()->GetComponent<ShapeRenderer>()->Shape());
    }
    meshKey_ = key;
#endif
    return meshPoints_;
}

namespace {

// The tolerance is relative to the largest component: (2, 2, 2.0001) passes, as the limit is about
// 0.0002. Signs count, so a scale mirrored on one axis, (-1, 1, 1), fails.
bool Uniform(const Vec3& v) {
    float largest = std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
    return std::fabs(v.x - v.y) <= 1e-4f * largest && std::fabs(v.y - v.z) <= 1e-4f * largest;
}

}  // namespace

#ifdef KUJI_PHYSICS_WITH_RENDER
// Writes to `out` only when it returns true; Shape() relies on that when it falls back to the hull
// with the same object.
bool MeshCollider::PrimitiveOfMesh(ColliderShape& out) const {
    if (!points_.empty() || !GetNode()) return false;
    const ShapeRenderer* renderer = GetNode()->GetComponent<ShapeRenderer>();
    if (!renderer) return false;
    MeshShape mesh = renderer->Shape();
    Vec3 size = glm::abs(mesh.size);
    switch (mesh.kind) {
        case MeshKind::Box:
            out.kind = ColliderShape::Kind::Box;
            out.size = size;
            return true;
        case MeshKind::Sphere:
            // Round only while it stays round: a stretched sphere keeps its hull.
            if (!Uniform(size) || !Uniform(GetNode()->LossyScale())) return false;
            out.kind = ColliderShape::Kind::Sphere;
            out.radius = size.x * 0.5f;
            return true;
        case MeshKind::Capsule:
            if (std::fabs(size.x - size.z) > 1e-4f * std::max(size.x, size.z) || !Uniform(GetNode()->LossyScale()))
                return false;
            out.kind = ColliderShape::Kind::Capsule;
            out.radius = std::max(size.x, size.z) * 0.5f;
            // The height includes both caps, so it can't be less than the diameter: size (1, 0.5,
            // 1) gives radius 0.5 and height 1, a sphere.
            out.height = std::max(size.y, 2.0f * out.radius);
            out.direction = 1;
            return true;
        default:
            return false;
    }
}
#else
bool MeshCollider::PrimitiveOfMesh(ColliderShape&) const { return false; }
#endif

ColliderShape MeshCollider::Shape() const {
    ColliderShape shape;
    if (PrimitiveOfMesh(shape)) return shape;
    shape.kind = ColliderShape::Kind::ConvexMesh;
    // The shape borrows the vector, so it must not outlive this collider.
    shape.points = &HullPoints();
    return shape;
}

KUJI_REGISTER_COMPONENT(MeshCollider) {
    type.Base<Collider>()
        .Field("points", &MeshCollider::Points, &MeshCollider::SetPoints)
        .Field("convex", &MeshCollider::Convex, &MeshCollider::SetConvex);
}

}  // namespace engine
