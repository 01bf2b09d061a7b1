/*
 * Sets off an explosive crate once, either by contact or by a direct call to Explode. Trigger and
 * collision events both pass through Contact, which filters by tag and by the unbreakable flag.
 * Explode then latches boom, plays the cue, the animation and the blast sound, and schedules the
 * node's destruction.
 */
#include "game/enemies/TNT.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Serialization.h"
#include "engine/math/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "game/enemies/LevelServices.h"
#include "game/player/SoundCharacter.h"
#include "game/services/SoundManager.h"

namespace kuji {

namespace {

constexpr const char* BLAST_EFFECT = "Explosion";
constexpr const char* BOOM_TRIGGER = "BOOM";
constexpr float PITCH_MIN = 0.9f, PITCH_MAX = 1.1f;

// The contacts that set a crate off: any power, the mutation and the bumper.
bool IsDetonator(const engine::Node& toucher) {
    return toucher.CompareTag("PlayerSkill") || toucher.CompareTag("Mutation") || toucher.CompareTag("Bumper");
}

}  // namespace

void TNT::Start() {
    _animator = GetComponent<engine::Animator>();
    // The animator may sit on the crate itself or on a child; its own node is tried first.
    if (!_animator) _animator = GetNode()->GetComponentInChildren<engine::Animator>();
}

// The unbreakable flag is tested only here, so it stops contacts but not a level event that calls
// Explode.
bool TNT::ExplodesOn(engine::Collider& other) const { return !unbreakable && IsDetonator(*other.GetNode()); }

void TNT::Contact(engine::Collider* other) {
    if (other && ExplodesOn(*other)) Explode();
}

void TNT::OnTriggerEnter(engine::Collider* other) { Contact(other); }

void TNT::OnCollisionEnter(const engine::Collision& collision) { Contact(collision.collider); }

void TNT::Explode() {
    // A crate may be touched by several colliders, or again while it waits to be destroyed; the
    // latch keeps the blast to one.
    if (boom) return;
    boom = true;
    if (SoundCharacter* cues = level::Cues()) cues->PlayExplosionSimple();
    // A charge set off before its first frame has not taken its animator yet.
    engine::Animator* animator = _animator.Get();
    if (!animator) animator = GetNode()->GetComponentInChildren<engine::Animator>();
    if (animator) animator->SetTrigger(BOOM_TRIGGER);
    // The delay leaves the node alive for its animation, whereas Delete asks for its removal
    // without one.
    engine::Destroy(GetNode(), LIFE_AFTER_BOOM);
    PlayBlastSound();
}

void TNT::PlayBlastSound() {
    auto* sounds = level::Sounds();
    if (!sounds) return;
    // The pitch is drawn between 0.9 and 1.1 so that crates going off together don't sound
    // identical.
    sounds->PlayEffect(BLAST_EFFECT, 1.0f, engine::Random::Range(PITCH_MIN, PITCH_MAX), GetNode(), SOUND_MAX_DISTANCE,
                       false, std::to_string(InstanceId()), 0.03f);
}

void TNT::Delete() { engine::Destroy(GetNode()); }

KUJI_REGISTER_COMPONENT(TNT) {
    type.Base<VDBehaviour>()
        .Field("unbreakable", &TNT::unbreakable)
        .Operation("Explode", &TNT::Explode)
        .Operation("Delete", &TNT::Delete);
}

}  // namespace kuji
