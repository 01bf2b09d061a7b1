/*
 * Moves a projectile in a straight line and replaces it with a named explosion after a qualifying
 * contact. Triggers are filtered by tag or breakable prop and collisions by `onContact`; both then
 * meet in OnQualifyingContact, which either arms a delayed explosion or rolls the chance at once.
 * `_canExplode` closes the contact handlers once a delay is running, while `_exploded` stops
 * further contacts after the explosion is out. Explode can also be reached from destruction or as
 * a registered operation.
 */
#include "game/projectiles/SkillBehaviour.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Serialization.h"
#include "engine/core/Time.h"
#include "engine/math/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "game/enemies/DestructibleObjet.h"
#include "game/enemies/LevelServices.h"
#include "game/flow/Game.h"
#include "game/framework/ResourcesManager.h"
#include "game/player/Player.h"
#include "game/player/SoundCharacter.h"

namespace kuji {

namespace {

using Cue = void (SoundCharacter::*)();

// Ties an explosion name to the one or two sounds played with it; `second` may be null, `first`
// may not, as PlayCues calls it unchecked.
struct ExplosionCues {
    const char* explosion;
    Cue first;
    Cue second;
};

const ExplosionCues EXPLOSION_CUES[] = {
    {"FireExplosion", &SoundCharacter::PlayExplosionSimple, nullptr},
    {"IceExplosion", &SoundCharacter::PlayIceExplosion, nullptr},
    {"IceBallsExplosion", &SoundCharacter::PlayIceExplosion, nullptr},
    {"MeteorExplosion", &SoundCharacter::PlayExplosionMeteor, nullptr},
    {"InsectsExplosion", &SoundCharacter::PlayExplosionSimple, &SoundCharacter::PlayInvokeQueenBugsSound},
    {"BatsExplosion", &SoundCharacter::PlayInvokeBugsSound, nullptr},
    {"BubbleExplosion", &SoundCharacter::PlayBubbleBlastSound, nullptr},
};

bool CarriesBreakableProp(const engine::Node& node) { return node.GetComponent<DestructibleObjet>() != nullptr; }

}  // namespace

void SkillBehaviour::Awake() {
    VDBehaviour::Awake();
    // Contacts are ignored until this is set, so nothing can go off before Awake has run.
    _canExplode = true;
    _rigidbody = GetNode()->GetComponent<engine::Rigidbody>();
}

void SkillBehaviour::LaunchForward(const engine::Vec3& direction) {
    _forward = direction;
    _move = true;
}

void SkillBehaviour::FixedUpdate() {
    if (!_move) return;
    // At a speed of 3 and a fixed step of 0.02 seconds, the projectile advances 0.06 units per
    // step.
    engine::Vec3 step = _forward * speed * engine::Time::FixedDeltaTime();
    if (engine::Rigidbody* body = _rigidbody.Get())
        body->MovePosition(body->Position() + step);
    else
        GetNode()->SetPosition(GetNode()->Position() + step);
}

// A breakable prop counts whatever its tag, so `triggerTags` need not list such props.
bool SkillBehaviour::CountsAsTrigger(const engine::Node& other) const {
    bool tagged = std::find(triggerTags.begin(), triggerTags.end(), other.Tag()) != triggerTags.end();
    return tagged || CarriesBreakableProp(other);
}

// Unlike the collision handler, this one doesn't look at `onContact`: turning that off leaves
// trigger contacts working.
void SkillBehaviour::OnTriggerEnter(engine::Collider* other) {
    if (!_canExplode || !other || !other->GetNode()) return;
    if (!CountsAsTrigger(*other->GetNode())) return;
    OnQualifyingContact();
}

void SkillBehaviour::OnCollisionEnter(const engine::Collision&) {
    if (!_canExplode || !onContact) return;
    OnQualifyingContact();
}

// Two contacts in one physics step (the floor and the path under it) make one explosion: the
// projectile only goes at the end of the frame.
void SkillBehaviour::OnQualifyingContact() {
    if (_exploded) return;
    // Any delay other than exactly -1 takes this path, 0 included, and the explosion then comes
    // without a chance roll.
    if (delay != -1.0f) {
        // One armed explosion per projectile: later contacts are ignored until it goes off.
        _canExplode = false;
        InvokeCallback(delay, [this] { Explode(); });
        return;
    }
    // A failed roll changes no state, so the next contact rolls again.
    if (RollChance()) Explode();
}

bool SkillBehaviour::RollChance() const {
    // With a chance of 4 the draw is one of 0 to 3, and only 0 explodes. Values of 1 or less skip
    // the draw, which also keeps an empty range out of it.
    return chance <= 1 || engine::Random::Range(0, chance) == 0;
}

void SkillBehaviour::OnDestroyNotQuitting() {
    if (onDeathExplosion && RollChance()) Explode();
}

void SkillBehaviour::Explode() {
    engine::Node* self = GetNode();
    _exploded = true;
    const engine::Node* explosion =
        resourcesManager() ? resourcesManager()->GetExplosion(explosionName) : nullptr;
    if (explosion) {
        engine::Node* bin = level::Trash();
        engine::Node* copy = engine::Instantiate(*explosion, bin);
        // The explosion hangs under the level's trash node instead of the projectile, so it
        // outlives the projectile destroyed below.
        copy->SetPosition(self->Position());
    }
    engine::Destroy(self);
    PlayCues();
}

// Plays the sounds of the first table entry whose name equals `explosionName`; a name not in the
// table is silent.
void SkillBehaviour::PlayCues() const {
    SoundCharacter* cues = level::Cues();
    if (!cues) return;
    for (const ExplosionCues& entry : EXPLOSION_CUES) {
        if (explosionName != entry.explosion) continue;
        (cues->*entry.first)();
        if (entry.second) (cues->*entry.second)();
        return;
    }
}

KUJI_REGISTER_COMPONENT(SkillBehaviour) {
    type.Base<VDBehaviour>()
        .Field("onContact", &SkillBehaviour::onContact)
        .Field("onDeathExplosion", &SkillBehaviour::onDeathExplosion)
        .Field("speed", &SkillBehaviour::speed)
        .Field("delay", &SkillBehaviour::delay)
        .Field("chance", &SkillBehaviour::chance)
        .Field("explosionName", &SkillBehaviour::explosionName)
        .Field("triggerTags", &SkillBehaviour::triggerTags)
        .Operation("Explode", &SkillBehaviour::Explode);
}

}  // namespace kuji
