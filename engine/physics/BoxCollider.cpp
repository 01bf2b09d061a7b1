#include "engine/physics/BoxCollider.h"

#include "engine/core/Serialization.h"

namespace engine {

ColliderShape BoxCollider::Shape() const {
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Box;
    shape.size = size;
    return shape;
}

KUJI_REGISTER_COMPONENT(BoxCollider) { type.Base<Collider>().Field("size", &BoxCollider::size); }

}  // namespace engine
