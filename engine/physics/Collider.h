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
// Changes made through the setters (and of the node's transform, scale and layer) take effect at
// the next physics step; the world syncs only the colliders that told it of a change.
class Collider : public Component {
public:
    ~Collider() override;

    const Vec3& Center() const { return center_; }  // in the node's local space
    void SetCenter(const Vec3& center);
    bool IsTrigger() const { return isTrigger_; }
    void SetTrigger(bool isTrigger);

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
    // Tells the world that the shape or a setting changed; the derived setters call it.
    void MarkChanged();

private:
    friend class BulletScene;
    PhysicsWorld* world_ = nullptr;
    int slot_ = -1;
    Vec3 center_{0.0f};
    bool isTrigger_ = false;
};

}  // namespace engine
