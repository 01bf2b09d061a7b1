#pragma once
#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/math/Bounds.h"
#include "engine/physics/ColliderShape.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;

// Base of the colliders. A collider belongs to the nearest rigid body on its node or its parents,
// else it is static. Disabled colliders and colliders on inactive nodes are not in the world.
// Changes of the fields below (and of the node's transform, scale and layer) take effect at the
// next physics step.
class Collider : public Component {
public:
    ~Collider() override;

    Vec3 center{0.0f};     // in the node's local space
    bool isTrigger = false;

    // The rigid body this collider belongs to (nearest enabled one on its node or parents), or null.
    Rigidbody* AttachedRigidbody() const;
    // The point of the collider nearest to `position` (world space); `position` itself when inside.
    Vec3 ClosestPoint(const Vec3& position) const;
    // World axis-aligned bounds, from the node's current transform.
    Bounds GetBounds() const;
    bool InWorld() const { return world_ != nullptr; }

    // The geometry this collider asks for (unscaled, around `center`).
    virtual ColliderShape Shape() const = 0;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class BulletScene;
    PhysicsWorld* world_ = nullptr;
    int slot_ = -1;
};

}  // namespace engine
