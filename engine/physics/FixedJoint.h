#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;

// Pins the rigid body of its node to `connectedBody` (or to the world when there is none), at the
// relative pose they have when the joint first takes hold (the step after it is added or its
// connected body changes). When the connected body is destroyed the joint lets go for good.
class FixedJoint : public Component {
public:
    ~FixedJoint() override;

    Ref<Rigidbody> connectedBody;

    // True while the joint holds its body in the simulation.
    bool IsHolding() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class BulletScene;
    PhysicsWorld* world_ = nullptr;
    int slot_ = -1;
};

}  // namespace engine
