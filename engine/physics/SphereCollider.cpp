#include "engine/physics/SphereCollider.h"

#include "engine/core/Serialization.h"

namespace engine {

ColliderShape SphereCollider::Shape() const {
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Sphere;
    shape.radius = radius;
    return shape;
}

KUJI_REGISTER_COMPONENT(SphereCollider) { type.Base<Collider>().Field("radius", &SphereCollider::radius); }

}  // namespace engine
