// Something that touches the way a power does: a kinematic trigger sphere on the "PlayerSkill"
// layer, tagged, for tests of what props, hostages and cages do when a power reaches them.
#pragma once
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace enemies {

inline engine::Node* PowerTouch(engine::Engine& engine, const std::string& tag, const engine::Vec3& position,
                                engine::Node* parent = nullptr) {
    engine::Node* power = engine.GetScene().CreateNode("Power", parent);
    power->SetTag(tag);
    power->SetLayer(engine::Layers::NameToLayer("PlayerSkill"));
    power->SetPosition(position);
    auto* body = power->AddComponent<engine::Rigidbody>();
    body->SetKinematic(true);
    body->SetUseGravity(false);
    auto* sphere = power->AddComponent<engine::SphereCollider>();
    sphere->SetRadius(0.5f);
    sphere->SetTrigger(true);
    return power;
}

}  // namespace enemies
