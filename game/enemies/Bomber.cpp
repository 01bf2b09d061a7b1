#include "game/enemies/Bomber.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Serialization.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tweening.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/LevelServices.h"
#include "game/enemies/TNT.h"
#include "game/flow/Game.h"
#include "game/player/Player.h"

namespace kuji {

namespace {

constexpr const char* THROW_TRIGGER = "Throw";

// The colliders inside a charge (its blast), not its own box. A hidden charge shrinks its blast
// onto the hand, where it would burn its own thrower; they come back on the thrown copy.
void SetInnerCollidersEnabled(engine::Node& charge, bool enabled) {
    for (engine::Collider* collider : charge.GetComponentsInChildren<engine::Collider>(true))
        if (collider->GetNode() != &charge) collider->SetEnabled(enabled);
}

}  // namespace

void Bomber::Awake() {
    VDBehaviour::Awake();
    _enemy = GetComponent<Enemy>();
    _animator = GetComponent<engine::Animator>();
}

void Bomber::Start() {
    if (engine::Node* hand = _pfToThrow.Get()) {
        hand->SetLocalScale(engine::Vec3{0.0f});
        SetInnerCollidersEnabled(*hand, false);
    }
    _frTimer = 0.0f;
    _start = false;
    _canThrow = true;
}

bool Bomber::IsRunning() const {
    Game* current = game();
    Enemy* enemy = _enemy.Get();
    return current && current->state() == Game::States::Playing && enemy && enemy->isActive;
}

void Bomber::Update() {
    if (IsRunning()) Count(engine::Time::DeltaTime());
}

void Bomber::Count(float deltaTime) {
    if (delay > 0.0f) {
        delay = std::max(0.0f, delay - deltaTime);
        return;
    }
    if (!_start) {
        _start = true;
        _canThrow = true;
        _frTimer = fireRate;  // the first throw follows at once
    } else if (!_canThrow) {
        _frTimer += deltaTime;
        return;
    }
    if (_frTimer >= fireRate)
        Throw();
    else
        _frTimer += deltaTime;
}

void Bomber::Throw() {
    _canThrow = false;
    if (engine::Node* hand = _pfToThrow.Get()) {
        engine::tween::Kill(hand);
        engine::tween::Scale(hand, 1.0f, GROW_DURATION).SetEase(engine::tween::Ease::Linear);
    }
    if (engine::Animator* animator = _animator.Get()) animator->SetTrigger(THROW_TRIGGER);
}

engine::Vec3 Bomber::LandingPoint() const {
    const engine::Node* character = level::PlayerCharacter();
    const engine::Vec3 aim = character ? character->Position() : engine::Vec3{0.0f};
    return aim + engine::Vec3{0.0f, 0.0f, LANDING_AHEAD} + engine::Vec3{0.0f, LANDING_UP, 0.0f};
}

void Bomber::LaunchToThrow() {
    engine::Node* hand = _pfToThrow.Get();
    if (!hand) return;
    const engine::Vec3 landing = LandingPoint();
    engine::Node* charge = engine::Instantiate(*hand, hand->Position(), hand->Rotation(), level::Trash());
    charge->SetLocalScale(hand->LocalScale() * GetNode()->LocalScale().y);
    SetInnerCollidersEnabled(*charge, true);
    if (auto* body = charge->GetComponent<engine::Rigidbody>()) body->SetKinematic(false);
    engine::tween::Kill(hand);  // a release before the hand has finished growing
    hand->SetLocalScale(engine::Vec3{0.0f});
    // Solid in flight, and growing so that it gets easier to hit.
    if (auto* box = charge->GetComponent<engine::BoxCollider>()) {
        box->SetTrigger(false);
        engine::tween::To(
            box, [box] { return box->Size(); }, [box](const engine::Vec3& size) { box->SetSize(size); },
            engine::Vec3{FLIGHT_COLLIDER_SIZE}, travelTime);
    }
    engine::Ref<engine::Node> flying = charge;
    engine::Ref<Enemy> thrower = _enemy;
    engine::tween::Jump(charge, landing, ARC_HEIGHT, 1, travelTime)
        .SetEase(engine::tween::Ease::Linear)
        .OnComplete([flying, thrower] { Land(flying.Get(), thrower.Get()); });
    InvokeCallback(REST_DURATION, [this] { PrepareToThrow(); });
}

// A charge set off in flight is gone or spent; one that lands blows up, and loses the level
// only while its thrower lives.
void Bomber::Land(engine::Node* charge, Enemy* thrower) {
    TNT* tnt = charge ? charge->GetComponent<TNT>() : nullptr;
    if (!tnt || tnt->boom) return;
    tnt->Explode();
    if (!thrower || !thrower->isAlive) return;
    if (Player* rig = player()) rig->Lose();
}

void Bomber::PrepareToThrow() {
    _canThrow = true;
    _frTimer = 0.0f;
}

KUJI_REGISTER_COMPONENT(Bomber) {
    type.Base<VDBehaviour>()
        .Field("travelTime", &Bomber::travelTime)
        .Field("delay", &Bomber::delay)
        .Field("fireRate", &Bomber::fireRate)
        .Field("_pfToThrow", &Bomber::_pfToThrow)
        .Operation("Throw", &Bomber::Throw)
        .Operation("LaunchToThrow", &Bomber::LaunchToThrow)
        .Operation("PrepareToThrow", &Bomber::PrepareToThrow);
}

}  // namespace kuji
