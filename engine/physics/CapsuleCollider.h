#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// A capsule along a local axis (`direction` 0 x, 1 y, 2 z), `height` from end to end caps included.
// The height scales with that axis of the node's scale, the radius with the larger of the other two.
class CapsuleCollider : public Collider {
public:
    float Radius() const { return radius_; }
    void SetRadius(float radius);
    float Height() const { return height_; }
    void SetHeight(float height);
    int Direction() const { return direction_; }
    void SetDirection(int direction);

    ColliderShape Shape() const override;

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

}  // namespace engine
