/*
 * Flies a coin carrier towards a hover point near the current stage and turns contacts with player
 * powers into thrown coins. A repeating call refreshes the hover point, and FixedUpdate steers the
 * body towards it. Each accepted contact lowers the coin count, which also drives the belly's
 * blend shape; at zero, a delayed refill draws new offsets and tweens the count back up. Thrown
 * coins run on their own timers and are credited when their hop ends. A subscription to the game
 * state removes the insect when a level finishes.
 */
#include "game/bonuses/Moskito.h"

#include <algorithm>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Serialization.h"
#include "engine/core/Time.h"
#include "engine/math/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/tween/Tweening.h"
#include "game/enemies/LevelServices.h"
#include "game/flow/Map.h"
#include "game/flow/Step.h"
#include "game/framework/ResourcesManager.h"
#include "game/menus/CoinDisplay.h"
#include "game/menus/MenuGame.h"
#include "game/player/Character.h"
#include "game/player/Player.h"
#include "game/player/SkillInfos.h"
#include "game/player/SoundCharacter.h"
#include "game/services/VDManager.h"
#include "game/services/VibrationManager.h"

namespace kuji {

namespace {

using engine::Node;
using engine::Vec3;

constexpr float FULL_BELLY = 100.0f;
constexpr int REACH_MIN = 12, REACH_MAX = 24;   // whole units, both included
constexpr int HEIGHT_MIN = 4, HEIGHT_MAX = 6;
constexpr float COIN_TILT = 90.0f;              // about the X axis
constexpr int SPIN_MIN = 60, SPIN_MAX = 3600;   // torque about the coin's own Z axis, max excluded
constexpr float HOP_WAIT_MIN = 0.5f, HOP_WAIT_MAX = 1.0f;
constexpr float SPARKLE_AFTER_WAIT = 0.8f;       // the "CoinEffect" comes this long after the wait
constexpr float HOP_HEIGHT = 1.0f;
constexpr float HOP_TIME = 0.5f;
constexpr float HOP_DELAY = 1.0f;

// Searching through the parents lets a collider on a child node of a power count as that power.
bool IsPlayerPower(const engine::Collider& other) { return other.GetNode()->GetComponentInParent<SkillInfos>() != nullptr; }

void CopyEffect(const char* name, const Vec3& position) {
    ResourcesManager* catalogue = VDBehaviour::resourcesManager();
    if (Node* effect = catalogue ? catalogue->GetFxPrefab(name) : nullptr)
        engine::Instantiate(*effect, position, engine::math::kIdentity, level::Trash());
}

}  // namespace

void Moskito::Awake() {
    VDBehaviour::Awake();
    _coins = MAX_COINS;
    _animator = GetNode()->GetComponentInChildren<engine::Animator>(true);
    _rigidbody = GetNode()->GetComponentInChildren<engine::Rigidbody>(true);
    _mesh = GetNode()->GetComponentInChildren<engine::SkinnedMeshRenderer>(true);
    SetBelly(FULL_BELLY);
    InvokeRepeating("ChangeDestination", RETARGET, RETARGET);
    if (Game* current = game()) {
        // The Game that was subscribed to is remembered, so that Unsubscribe addresses the same
        // object with the matching id.
        _subscribedTo = current;
        _subscription = current->onStateChanged.Subscribe([this](Game::States state) { Settup(state); });
    }
}

// The handler captures this component, so it has to be removed before the component goes. Clearing
// the reference turns a second call into a no-op.
void Moskito::Unsubscribe() {
    if (Game* current = _subscribedTo.Get()) current->onStateChanged.Unsubscribe(_subscription);
    _subscribedTo = nullptr;
}

void Moskito::OnDestroyNotQuitting() { Unsubscribe(); }

// It leaves in a puff when the level ends, whichever way it ends.
void Moskito::Settup(Game::States state) {
    if (state != Game::States::Home && state != Game::States::Lose && state != Game::States::Win) return;
    CopyEffect("PuffEffect", GetNode()->Position());
    engine::Destroy(GetNode());
}

void Moskito::ChangeDestination() {
    Map* level = level::CurrentMap();
    if (!level) return;
    std::vector<Step*> steps = level->ActiveSteps();
    if (steps.empty()) return;
    // The remainder keeps the index inside the list: stage number 5 with four active stages
    // selects index 1.
    Step* step = steps[static_cast<size_t>(level->actualStep) % steps.size()];
    Node* start = step->startPos.Get();
    if (!start) return;
    // Offsets of 20 and 5 put the hover point 20 units along the stage's forward direction and 5
    // units above its start.
    _destination = start->Position() + start->Forward() * _forward + Vec3{0.0f, _up, 0.0f};
}

void Moskito::FixedUpdate() {
    engine::Rigidbody* body = _rigidbody.Get();
    Node* self = GetNode();
    const float distance = glm::length(_destination - self->Position());
    // Speed equals the distance left, so 12 units away means 12 units per second and the insect
    // slows as it gets closer, with HOVER_RADIUS as the lower limit.
    _speed = std::max(HOVER_RADIUS, distance);
    if (distance <= HOVER_RADIUS || !body) return;
    // Velocity follows the direction the body faces, not the straight line to the target, so the
    // insect flies in a curve while it turns.
    body->SetVelocity(self->Forward() * _speed);
    engine::Quat facing = engine::math::LookRotation(_destination - self->Position());
    // The turn is capped per step: 90 degrees per second over a 0.02 s step allows at most 1.8
    // degrees.
    body->MoveRotation(engine::math::RotateTowards(body->Rotation(), facing,
                                                   engine::Time::FixedDeltaTime() * _rotationSpeed));
}

void Moskito::OnTriggerStay(engine::Collider* other) {
    // With no coins left, contacts are ignored until the refill has raised the count above zero.
    if (_coins <= 0 || !other || !IsPlayerPower(*other)) return;
    --_coins;
    // The belly flattens for a moment, then shows what is left.
    SetBelly(0.0f);
    // Goes through a callback because a direct call would overwrite the flattened shape at once.
    InvokeCallback(0.0f, [this] { ShowBellyOfCoins(); });
    ThrowCoin();
    if (engine::Animator* animator = _animator.Get()) animator->SetTrigger("Hit");
    if (Node* sparkle = particles.Get()) sparkle->SetActive(_coins > 0);
    // The guard at the top rejects contacts at zero, so the contact that takes the last coin is
    // the one that schedules the refill.
    if (_coins == 0) InvokeCallback(REFILL_PAUSE, [this] { StartRefill(); });
}

void Moskito::StartRefill() {
    // The offsets have to be drawn first, because ChangeDestination reads them to build the new
    // hover point.
    DrawHoverOffsets();
    ChangeDestination();
    // The tween writes straight into the coin count, and each update redraws the belly from it.
    // Counting the pause before this method, an emptied insect is full again after 1 + 2 + 2 = 5
    // seconds.
    engine::tween::To(
        this, [this] { return _coins; }, [this](int value) { _coins = value; }, MAX_COINS, REFILL_TIME)
        .SetDelay(REFILL_DELAY)
        .OnUpdate([this] {
            ShowBellyOfCoins();
            if (Node* sparkle = particles.Get()) sparkle->SetActive(true);
        });
}

void Moskito::DrawHoverOffsets() {
    // The integer range excludes its upper bound, so the + 1 makes 24 units ahead, and 6 units up
    // below, possible results.
    _forward = static_cast<float>(engine::Random::Range(REACH_MIN, REACH_MAX + 1));
    _up = static_cast<float>(engine::Random::Range(HEIGHT_MIN, HEIGHT_MAX + 1));
}

void Moskito::ThrowCoin() {
    Node* original = coin.Get();
    if (!original) return;
    Node* thrown = engine::Instantiate(*original, GetNode()->Position(), engine::math::Euler(COIN_TILT, 0.0f, 0.0f),
                                       level::Trash());
    thrown->SetActive(true);
    if (auto* body = thrown->GetComponent<engine::Rigidbody>()) {
        // Sideways force can go either way, while the vertical part stays between half and all of
        // range.y, so a positive setting throws the coin upwards.
        body->AddForce(Vec3{engine::Random::Range(-range.x, range.x), engine::Random::Range(range.y * 0.5f, range.y),
                            engine::Random::Range(-range.z, range.z)});
        body->AddRelativeTorque(Vec3{0.0f, 0.0f, static_cast<float>(engine::Random::Range(SPIN_MIN, SPIN_MAX))});
    }
    const float wait = engine::Random::Range(HOP_WAIT_MIN, HOP_WAIT_MAX);
    // The timers hold a reference that can be checked, since the coin may be destroyed before they
    // run.
    engine::Ref<Node> flying = thrown;
    // The sparkle comes 0.8 s after the wait and the hop starts 1.0 s after it, so the effect
    // appears where the coin lies just before it takes off.
    InvokeCallback(wait + SPARKLE_AFTER_WAIT, [flying] {
        if (Node* live = flying.Get()) CopyEffect("CoinEffect", live->Position());
    });
    InvokeCallback(wait, [this, flying] {
        Node* live = flying.Get();
        Character* character = level::Hero();
        if (!live || !character) return;
        // The landing point is read when the hop is set up, so the coin does not follow a ninja
        // who moves afterwards.
        engine::tween::Jump(live, character->GetNode()->Position(), HOP_HEIGHT, 1, HOP_TIME)
            .SetDelay(HOP_DELAY)
            .SetEase(engine::tween::Ease::Linear)
            .OnComplete([flying] { EffectCoins(flying.Get()); });
    });
}

// A coin that reached the ninja counts as collected.
void Moskito::EffectCoins(Node* thrown) {
    // The credit does not depend on the coin node, so a null argument still counts one coin. Each
    // service is optional and skipped when absent.
    if (CoinDisplay* counter = level::InGameCoins()) counter->GainCoins(1);
    if (SoundCharacter* cues = level::Cues()) cues->PlayCoin();
    if (auto* haptics = level::Vibrations()) haptics->LightImpact(0.03f, "");
    if (thrown) engine::Destroy(thrown);
}

void Moskito::SetBelly(float weight) {
    if (engine::SkinnedMeshRenderer* mesh = _mesh.Get()) mesh->SetBlendShapeWeight(0, weight);
}

void Moskito::ShowBellyOfCoins() {
    // Both operands become floats before dividing, as integer division would give zero for any
    // count below the maximum. Ten coins of 25 give a weight of 40.
    SetBelly(static_cast<float>(_coins) / static_cast<float>(MAX_COINS) * FULL_BELLY);
}

KUJI_REGISTER_COMPONENT(Moskito) {
    type.Base<VDBehaviour>()
        .Field("range", &Moskito::range)
        .Field("coin", &Moskito::coin)
        .Field("particles", &Moskito::particles)
        .Field("_forward", &Moskito::_forward)
        .Field("_up", &Moskito::_up)
        .Operation("ChangeDestination", &Moskito::ChangeDestination);
}

}  // namespace kuji
