/*
 * Start throws the ball with two forces, and a collision ends its flight. The hit makes the body
 * kinematic, moves the blast effect out of the ball, damages a touched enemy and starts a tween on
 * the blast collider. When the tween completes it schedules Destroy, so the node goes about 1.1
 * seconds after the hit: 0.1 of growth plus 1.0 of linger.
 */
#include "game/projectiles/ExplosionBall.h"

#include "engine/core/Engine.h"
#include "engine/core/Serialization.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tweening.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/LevelServices.h"
#include "game/flow/Game.h"
#include "game/player/Player.h"
#include "game/player/SoundCharacter.h"
#include "game/projectiles/ContactTarget.h"

namespace kuji {

void ExplosionBall::Start() {
    if (!rb) rb = GetNode()->GetComponent<engine::Rigidbody>();
    if (engine::Rigidbody* body = rb.Get()) {
        body->AddForce(GetNode()->Forward() * FORCE_FORWARD);
        body->AddForce(GetNode()->Up() * FORCE_UP);
    }
}

void ExplosionBall::OnCollisionEnter(const engine::Collision& collision) {
    engine::Rigidbody* body = rb.Get();
    // A kinematic body means an earlier hit already stopped the ball, so the sound is kept to the
    // first contact. The test must come before SetKinematic below.
    if (body && !body->IsKinematic()) {
        if (SoundCharacter* cues = level::Cues()) cues->PlayExplosionSound();
    }
    if (body) body->SetKinematic(true);
    ShowBlast();
    if (Enemy* enemy = ContactTarget::Find<Enemy>(collision))
        enemy->Damage(SkillInfos::SkillType::None, collision.thisCollider);
    GrowBlastCollider();
}

void ExplosionBall::ShowBlast() {
    if (engine::Node* blast = fx.Get()) {
        blast->SetActive(true);
        // The blast stays in the world after the ball is gone, with the level's other leftovers.
        blast->SetParent(level::Trash());
    }
    // Only the look is hidden here; the node has to stay alive for the delayed Destroy to run.
    if (engine::Node* look = model.Get()) look->SetActive(false);
}

void ExplosionBall::GrowBlastCollider() {
    engine::Node* blast = Collider.Get();
    if (!blast) return;
    // Invoke looks the method up by name, so the string must match the Operation registered below.
    engine::tween::Scale(blast, BLAST_SCALE, BLAST_GROWTH).OnComplete([this] { Invoke("Destroy", BLAST_LINGER); });
}

void ExplosionBall::Destroy() { engine::Destroy(GetNode()); }

KUJI_REGISTER_COMPONENT(ExplosionBall) {
    type.Base<VDBehaviour>()
        .Field("fx", &ExplosionBall::fx)
        .Field("model", &ExplosionBall::model)
        .Field("Collider", &ExplosionBall::Collider)
        .Field("rb", &ExplosionBall::rb)
        .Operation("Destroy", &ExplosionBall::Destroy);
}

}  // namespace kuji
