/*
 * Runs the sword through a timed chain: a one-second shake, a fall, five seconds of rest and a
 * two-second shrink, so it is destroyed about eight seconds after Start. Each stage starts the
 * next, and collisions only decide how the sword is held meanwhile.
 */
#include "game/projectiles/Sword.h"

#include "engine/core/Engine.h"
#include "engine/core/Serialization.h"
#include "engine/physics/Collision.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tweening.h"
#include "game/enemies/LevelServices.h"
#include "game/player/Player.h"
#include "game/player/SoundCharacter.h"

namespace kuji {

namespace tween = engine::tween;

void Sword::Start() {
    tween::ShakeRotation(GetNode(), SHAKE_DURATION, SHAKE_STRENGTH, SHAKE_VIBRATO, SHAKE_RANDOMNESS, true)
        .OnComplete([this] { Fall(); });
}

void Sword::Fall() {
    if (engine::Rigidbody* body = GetNode()->GetComponent<engine::Rigidbody>()) {
        body->SetUseGravity(true);
        // VelocityChange ignores mass, so the sword gains 25 units per second downward however
        // heavy its body is.
        body->AddForce(engine::math::kDown * FALL_SPEED, engine::ForceMode::VelocityChange);
    }
    // The name must match the operation registered at the end, so rename both together.
    Invoke("Destroy", LIFE_AFTER_FALL);
}

void Sword::Destroy() {
    engine::Node* self = GetNode();
    tween::Scale(self, SHRINK_SCALE, SHRINK_DURATION).OnComplete([self] { engine::Destroy(self); });
}

void Sword::OnCollisionEnter(const engine::Collision& collision) {
    // Something with a body can move, so the sword is joined to it and follows; anything else gets
    // the impact sound and a frozen sword.
    if (collision.rigidbody) {
        GetNode()->AddComponent<engine::FixedJoint>()->connectedBody = collision.rigidbody;
        return;
    }
    if (SoundCharacter* cues = level::Cues()) cues->PlaySwordImpact();
    if (engine::Rigidbody* body = GetNode()->GetComponent<engine::Rigidbody>()) body->SetKinematic(true);
}

// Stops tweens still running on the node, because their completion callbacks hold plain pointers
// to the sword or its node.
void Sword::OnDestroyNotQuitting() { tween::Kill(GetNode()); }

KUJI_REGISTER_COMPONENT(Sword) {
    type.Base<VDBehaviour>().Operation("Destroy", &Sword::Destroy);
}

}  // namespace kuji
