#include "engine/physics/MeshCollider.h"

#include "engine/core/Serialization.h"

namespace engine {

ColliderShape MeshCollider::Shape() const {
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::ConvexMesh;
    shape.points = &points;
    return shape;
}

KUJI_REGISTER_COMPONENT(MeshCollider) {
    type.Base<Collider>().Field("points", &MeshCollider::points).Field("convex", &MeshCollider::convex);
}

}  // namespace engine
