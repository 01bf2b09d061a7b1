/*
 * Hitting something with a body joins the knife to it; hitting anything else makes the knife's own
 * body kinematic. Update watches the joint and removes it when its connected body is gone.
 */
#include "game/projectiles/Kunai.h"

#include "engine/core/Engine.h"
#include "engine/core/Serialization.h"
#include "engine/physics/Collision.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/Rigidbody.h"
#include "game/enemies/LevelServices.h"
#include "game/player/Player.h"
#include "game/player/SoundCharacter.h"

namespace kuji {

void Kunai::OnCollisionEnter(const engine::Collision& collision) {
    if (collision.rigidbody) {
        engine::FixedJoint* joint = GetNode()->AddComponent<engine::FixedJoint>();
        joint->connectedBody = collision.rigidbody;
        // Remembered so that Update can find the joint again.
        _joint = joint;
        return;
    }
    if (SoundCharacter* cues = level::Cues()) cues->PlayKunaiImpact();
    if (engine::Rigidbody* body = GetNode()->GetComponent<engine::Rigidbody>()) body->SetKinematic(true);
}

void Kunai::Update() {
    engine::FixedJoint* joint = _joint.Get();
    // An empty connectedBody means the pinned target is gone, and the joint must go too before the
    // knife can fall.
    if (!joint || joint->connectedBody) return;
    engine::Destroy(joint);
    _joint = nullptr;
}

KUJI_REGISTER_COMPONENT(Kunai) {
    type.Base<VDBehaviour>();
}

}  // namespace kuji
