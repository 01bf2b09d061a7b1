/*
 * Holds a capsule's radius, height and direction, and copies them into a collider shape on
 * request. Each setter ignores an equal value and otherwise stores the new one before calling
 * MarkChanged.
 */
#include "engine/physics/CapsuleCollider.h"

#include "engine/core/Serialization.h"

namespace engine {

void CapsuleCollider::SetRadius(float radius) {
    if (radius == radius_) return;
    radius_ = radius;
    MarkChanged();
}

void CapsuleCollider::SetHeight(float height) {
    if (height == height_) return;
    height_ = height;
    MarkChanged();
}

void CapsuleCollider::SetDirection(int direction) {
    if (direction == direction_) return;
    direction_ = direction;
    MarkChanged();
}

ColliderShape CapsuleCollider::Shape() const {
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Capsule;
    shape.radius = radius_;
    shape.height = height_;
    shape.direction = direction_;
    return shape;
}

// Fields are registered with their setters rather than the raw members, so a value written through
// them also reaches MarkChanged.
KUJI_REGISTER_COMPONENT(CapsuleCollider) {
    type.Base<Collider>()
        .Field("radius", &CapsuleCollider::Radius, &CapsuleCollider::SetRadius)
        .Field("height", &CapsuleCollider::Height, &CapsuleCollider::SetHeight)
        .Field("direction", &CapsuleCollider::Direction, &CapsuleCollider::SetDirection);
}

}  // namespace engine
