#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// A box of `size` around `center`, scaled by the node's scale.
class BoxCollider : public Collider {
public:
    Vec3 size{1.0f};

    ColliderShape Shape() const override;
};

}  // namespace engine
