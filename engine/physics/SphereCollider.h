#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// A sphere of `radius` around `center`; scaled by the largest axis of the node's scale.
class SphereCollider : public Collider {
public:
    float Radius() const { return radius_; }
    void SetRadius(float radius);

    ColliderShape Shape() const override;

private:
    float radius_ = 0.5f;
};

}  // namespace engine
