/*
 * Launches the star with two pushes at its start, turns it a little on each update, and on contact
 * freezes its body and hangs it under the node it struck. The `hit` flag, set in StickTo, ends the
 * spinning.
 */
#include "game/projectiles/Shuriken.h"

#include "engine/core/Serialization.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/LevelServices.h"
#include "game/player/Player.h"
#include "game/player/SoundCharacter.h"
#include "game/projectiles/ContactTarget.h"

namespace kuji {

void Shuriken::Start() {
    rb = GetNode()->GetComponent<engine::Rigidbody>();
    if (engine::Rigidbody* body = rb.Get()) {
        body->AddForce(GetNode()->Forward() * forceForward);
        body->AddForce(GetNode()->Up() * forceUp);
    }
}

void Shuriken::Update() {
    if (hit) return;
    // The angle is added per update and isn't scaled by time: 60 updates a second give 180 degrees
    // a second.
    GetNode()->SetLocalEulerAngles(GetNode()->LocalEulerAngles() + engine::Vec3{0.0f, SPIN_PER_FRAME, 0.0f});
}

void Shuriken::OnCollisionEnter(const engine::Collision& collision) {
    engine::Node* target = ContactTarget::NodeOf(collision);
    if (!target) return;
    // Stars that touch each other neither stick together nor ring.
    if (!ContactTarget::Find<Shuriken>(collision)) StickTo(*target);
    // Damage is separate from sticking and has no check on `hit`, so it is dealt on each contact
    // that leads to an enemy.
    if (Enemy* enemy = ContactTarget::Find<Enemy>(collision)) enemy->Damage(SkillInfos::SkillType::None, nullptr);
}

void Shuriken::StickTo(engine::Node& target) {
    engine::Rigidbody* body = rb.Get();
    // A body that is not yet kinematic means this is the first landing, so the impact sounds once.
    // The test has to come before SetKinematic below, which changes its answer.
    if (body && !body->IsKinematic()) {
        if (SoundCharacter* cues = level::Cues()) cues->PlayShurikensImpactSound();
    }
    hit = true;
    if (body) body->SetKinematic(true);
    GetNode()->SetParent(&target);
}

KUJI_REGISTER_COMPONENT(Shuriken) {
    type.Base<VDBehaviour>()
        .Field("forceUp", &Shuriken::forceUp)
        .Field("forceForward", &Shuriken::forceForward)
        .Field("hit", &Shuriken::hit);
}

}  // namespace kuji
