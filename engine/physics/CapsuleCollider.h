#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// A capsule along a local axis (`direction` 0 x, 1 y, 2 z), `height` from end to end caps included.
// The height scales with that axis of the node's scale, the radius with the larger of the other two.
class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;

    ColliderShape Shape() const override;
};

}  // namespace engine
