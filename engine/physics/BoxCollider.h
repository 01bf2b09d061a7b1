#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// A box of `size` around `center`, scaled by the node's scale.
class BoxCollider : public Collider {
public:
    const Vec3& Size() const { return size_; }
    void SetSize(const Vec3& size);

    ColliderShape Shape() const override;

private:
    Vec3 size_{1.0f};
};

}  // namespace engine
