#include "engine/physics/MeshCollider.h"

#include <cstring>

#include "engine/core/Node.h"
#include "engine/core/Serialization.h"

#ifdef KUJI_PHYSICS_WITH_RENDER
#include "engine/render/ShapeRenderer.h"
#endif

namespace engine {

const std::vector<Vec3>& MeshCollider::HullPoints() const {
    if (!points.empty()) return points;
#ifdef KUJI_PHYSICS_WITH_RENDER
    const ShapeRenderer* renderer = GetNode() ? GetNode()->GetComponent<ShapeRenderer>() : nullptr;
    if (!renderer) {
        meshPoints_.clear();
        meshKey_ = 0;
        return meshPoints_;
    }
    // Rebuilt only when the drawn shape changes.
    MeshShape shape = renderer->Shape();
    uint64_t key = 1469598103934665603ull;
    auto mix = [&key](const void* data, size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) key = (key ^ bytes[i]) * 1099511628211ull;
    };
    int kind = static_cast<int>(shape.kind);
    mix(&kind, sizeof kind);
    mix(&shape.size, sizeof shape.size);
    mix(&shape.segments, sizeof shape.segments);
    key |= 1;  // never 0, the empty key
    if (key != meshKey_) {
        meshPoints_ = ProceduralMesh::HullPoints(shape);
        meshKey_ = key;
    }
#endif
    return meshPoints_;
}

ColliderShape MeshCollider::Shape() const {
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::ConvexMesh;
    shape.points = &HullPoints();
    return shape;
}

KUJI_REGISTER_COMPONENT(MeshCollider) {
    type.Base<Collider>().Field("points", &MeshCollider::points).Field("convex", &MeshCollider::convex);
}

}  // namespace engine
