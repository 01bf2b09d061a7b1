/*
 * Holds a box's size, reports it as a collider shape and registers it for serialization; setting
 * an equal size returns early, so MarkChanged runs only on a real change.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/core/Serialization.h"

namespace engine {

void BoxCollider::SetSize(const Vec3& size) {
    if (size == size_) return;
    size_ = size;
    MarkChanged();
}

ColliderShape BoxCollider::Shape() const {
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Box;
    shape.size = size_;
    return shape;
}

KUJI_REGISTER_COMPONENT(BoxCollider) {
    type.Base<Collider>().Field("size", &BoxCollider::Size, &BoxCollider::SetSize);
}

}  // namespace engine
