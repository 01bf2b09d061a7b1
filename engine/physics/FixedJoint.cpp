/*
 * Enters a joint into the physics world when enabled and takes it out when disabled or destroyed.
 * BulletScene does the actual joining.
 */
#include "engine/physics/FixedJoint.h"

#include "engine/core/Engine.h"
#include "engine/core/Serialization.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/internal/BulletScene.h"

namespace engine {

FixedJoint::~FixedJoint() {
    if (world_) world_->Internals().RemoveJoint(this);
}

void FixedJoint::OnEnable() {
    Scene* scene = GetNode() ? GetNode()->GetScene() : nullptr;
    Engine* engine = scene ? scene->GetEngine() : nullptr;
    // Outside an engine the joint is not added.
    if (!engine) return;
    world_ = &engine->GetSystem<PhysicsWorld>();
    world_->Internals().AddJoint(this);
}

void FixedJoint::OnDisable() {
    if (world_) world_->Internals().RemoveJoint(this);
}

bool FixedJoint::IsHolding() const { return world_ && world_->Internals().JointHolds(this); }

// `connectedBody` is a plain field without a setter, so writing it sends no notice.
KUJI_REGISTER_COMPONENT(FixedJoint) { type.Base<Component>().Field("connectedBody", &FixedJoint::connectedBody); }

}  // namespace engine
