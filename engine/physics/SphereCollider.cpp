/*
 * Hands a sphere's radius on as a collider shape and marks the collider changed when a different
 * radius is set, so setting an equal value does nothing.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/core/Serialization.h"

namespace engine {

void SphereCollider::SetRadius(float radius) {
    if (radius == radius_) return;
    radius_ = radius;
    MarkChanged();
}

ColliderShape SphereCollider::Shape() const {
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Sphere;
    shape.radius = radius_;
    return shape;
}

KUJI_REGISTER_COMPONENT(SphereCollider) {
    type.Base<Collider>().Field("radius", &SphereCollider::Radius, &SphereCollider::SetRadius);
}

}  // namespace engine
