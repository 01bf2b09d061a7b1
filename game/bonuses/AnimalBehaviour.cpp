/*
 * Drives an animal that hunts the enemies of the current stage alongside the player. Init places
 * it and starts a loop of delayed callbacks: SearchTarget picks a prey, Update turns the animal
 * until it faces that prey, and JumpOnTarget leaps, attacks on landing and schedules the next
 * search. When the stage index changes, the animal leaps back beside the player before it searches
 * again. _target carries the prey from search to attack, and _isRotating is what lets Update act.
 * Reaching the home, lose or win state removes the animal.
 */
#include "game/bonuses/AnimalBehaviour.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Serialization.h"
#include "engine/core/Time.h"
#include "engine/math/Random.h"
#include "engine/physics/Collider.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/LevelServices.h"
#include "game/flow/Map.h"
#include "game/flow/Step.h"
#include "game/framework/ResourcesManager.h"
#include "game/services/SoundManager.h"

namespace kuji {

namespace {

using engine::Node;
using engine::Vec3;

constexpr int SOUND_VARIANTS = 3;
constexpr float PITCH_MIN = 0.8f, PITCH_MAX = 1.2f;
constexpr float TARGET_HEIGHT_DIVISOR = 5.0f;  // the arc onto a target is a fifth of its length high
constexpr float HOME_LEAP_HEIGHT = 1.0f;

[[maybe_unused]] const bool ANIMAL_NAMES = (engine::RegisterEnum<Animals>({
    {"Bear", Animals::Bear}, {"Dog", Animals::Dog}, {"Turkey", Animals::Turkey}}), true);

float Yaw(const engine::Quat& rotation) { return engine::math::EulerAngles(rotation).y; }

// The ninja's side spot where every animal lands after a stage change: left and ahead.
Vec3 BesideNinja(const Node& character, float side) {
    // The sign of side mirrors the spot across the character, while the distance ahead stays the
    // same.
    return character.Position() + character.Right() * (AnimalBehaviour::SIDE * side) +
           character.Forward() * AnimalBehaviour::AHEAD;
}

}  // namespace

void AnimalBehaviour::Awake() {
    VDBehaviour::Awake();
    if (Game* current = game()) {
        // The game is remembered so that unsubscribing goes to the one that issued this
        // subscription. Unsubscribe clears the reference, which makes a repeated call harmless to
        // the event.
        _subscribedTo = current;
        _subscription = current->onStateChanged.Subscribe([this](Game::States state) { Settup(state); });
    }
}

void AnimalBehaviour::Unsubscribe() {
    if (Game* current = _subscribedTo.Get()) current->onStateChanged.Unsubscribe(_subscription);
    _subscribedTo = nullptr;
}

void AnimalBehaviour::OnDestroyNotQuitting() {
    Unsubscribe();
    // A leap under way must not carry a removed animal on, nor call back into it.
    if (_leap.IsActive()) _leap.Kill();
}

void AnimalBehaviour::Settup(Game::States state) {
    if (state != Game::States::Home && state != Game::States::Lose && state != Game::States::Win) return;
    ResourcesManager* catalogue = resourcesManager();
    // The puff is optional: without a catalogue or prefab the animal is still removed. It is
    // created before the Destroy call because it takes the animal's position.
    if (Node* puff = catalogue ? catalogue->GetFxPrefab("PuffEffect") : nullptr)
        engine::Instantiate(*puff, GetNode()->Position(), engine::math::kIdentity, level::Trash());
    engine::Destroy(GetNode());
}

void AnimalBehaviour::Init(float direction) {
    _animator = GetNode()->GetComponentInChildren<engine::Animator>(true);
    _steps.clear();
    Map* level = level::CurrentMap();
    // SearchTarget indexes this list with actualStep, so it has to keep the order that ActiveSteps
    // gives.
    if (level)
        for (Step* step : level->ActiveSteps()) _steps.emplace_back(step);
    if (Node* character = level::PlayerCharacter()) GetNode()->SetPosition(BesideNinja(*character, direction));
    // Exactly 1 hunts the nearest enemy and other values the farthest, so animals started with 1
    // and -1 tend to go for different prey.
    _closest = direction == 1.0f;
    // Recording the present stage keeps the first search from being taken for a stage change.
    _oldStep = level ? level->actualStep : 0;
    InvokeCallback(FIRST_SEARCH, [this] { SearchTarget(); });
}

void AnimalBehaviour::SearchTarget() {
    Map* level = level::CurrentMap();
    if (!level) return;
    const int s = level->actualStep;
    if (s < 0 || s >= static_cast<int>(_steps.size())) return;  // past the last stage: the hunt is over
    if (s != _oldStep) {
        _oldStep = s;
        Step* next = _steps[static_cast<size_t>(s)].Get();
        const float ninjaJump = next ? next->jumpDuration : 0.0f;
        // The delay covers the player's own jump plus a margin, so the animal follows afterwards.
        // With a jumpDuration of 0.5 it waits 0.5 + AFTER_NINJA_JUMP. Landing from that leap
        // restarts the search.
        InvokeCallback(ninjaJump + AFTER_NINJA_JUMP, [this] { JumpOnPlayer(); });
        return;
    }
    Step* step = _steps[static_cast<size_t>(s)].Get();
    // A finished or vanished stage, like one with nobody alive, schedules another look. Returning
    // without a callback would end the hunt, since nothing else restarts it.
    if (!step || step->_stepEnd) {
        InvokeCallback(RETRY, [this] { SearchTarget(); });
        return;
    }
    std::vector<Enemy*> alive;
    for (Enemy* enemy : step->GetEnemies())
        if (enemy->isAlive) alive.push_back(enemy);
    if (alive.empty()) {
        InvokeCallback(RETRY, [this] { SearchTarget(); });
        return;
    }
    const Vec3 here = GetNode()->Position();
    std::stable_sort(alive.begin(), alive.end(), [&here](Enemy* a, Enemy* b) {
        return glm::length(a->GetNode()->Position() - here) < glm::length(b->GetNode()->Position() - here);
    });
    // The list runs from near to far: with enemies at distances 4, 2 and 7, the closest hunter
    // takes the one at 2 and the other the one at 7. A single survivor is both front and back.
    _target = _closest ? alive.front() : alive.back();
    // From here Update takes over; no callback is pending while the animal turns.
    _isRotating = true;
}

void AnimalBehaviour::Update() {
    if (!_isRotating) return;
    if (!_target.Get() || _target->IsDestroying()) {
        // The prey went while the animal was still turning: look again rather than stand idle.
        _isRotating = false;
        _target = nullptr;
        InvokeCallback(RETRY, [this] { SearchTarget(); });
        return;
    }
    if (IsLookingAtTarget(RotateTowardTarget())) JumpOnTarget();
}

// Turns the animal by one frame's share and returns the heading it is aiming for, not the one
// reached, so that IsLookingAtTarget can compare the two.
float AnimalBehaviour::RotateTowardTarget() {
    Node* self = GetNode();
    const engine::Quat wanted = engine::math::LookRotation(_target->GetNode()->Position() - self->Position());
    // Each frame covers a fraction of the angle that is left, so the turn slows as it nears the
    // goal. That is why facing is judged with a tolerance.
    const engine::Quat step =
        engine::math::Lerp(self->Rotation(), wanted, engine::Time::DeltaTime() * TURN_SPEED);
    // Only the yaw is kept, so prey standing higher or lower does not tilt the animal.
    self->SetRotation(engine::math::Euler(0.0f, Yaw(step), 0.0f));
    return Yaw(wanted);
}

// Compared the short way round, so a heading just either side of north still counts.
bool AnimalBehaviour::IsLookingAtTarget(float yRotation) const {
    // Headings of 359 and 1 differ by 358 here, which the next line turns into 2.
    float difference = std::fmod(std::fabs(Yaw(GetNode()->Rotation()) - yRotation), 360.0f);
    if (difference > 180.0f) difference = 360.0f - difference;
    return difference < FACING_TOLERANCE;
}

void AnimalBehaviour::RotateTowards(Node& target) {
    Node* self = GetNode();
    const Vec3 toward = target.Position() - self->Position();
    // With both nodes at one point there is no direction, and normalizing a zero vector would
    // divide by zero.
    if (glm::length(toward) <= 0.0f) return;
    const engine::Quat wanted = engine::math::LookRotation(glm::normalize(toward));
    self->SetRotation(engine::math::Slerp(self->Rotation(), wanted, engine::Time::DeltaTime() * ROTATION_SPEED));
}

// The duration is distance over JUMP_SPEED, so long and short leaps travel at the same pace. The
// handle is kept in _leap for OnDestroyNotQuitting to kill, and the captured reference stops the
// landing callback once the animal is gone or going.
void AnimalBehaviour::Leap(const Vec3& to, float height, float distance, std::function<void()> landed) {
    engine::Ref<AnimalBehaviour> self(this);
    _leap = engine::tween::Jump(GetNode(), to, height, 1, distance / JUMP_SPEED)
                .SetEase(engine::tween::Ease::Linear)
                .OnComplete([self, landed] {
                    if (self.Get() && !self->IsDestroying()) landed();
                });
}

void AnimalBehaviour::JumpOnTarget() {
    AnimalSound();
    // Cleared before the leap so that Update does not turn the animal or start a second leap in
    // flight.
    _isRotating = false;
    Node* prey = _target->GetNode();
    const float distance = glm::length(prey->Position() - GetNode()->Position());
    if (engine::Animator* animator = _animator.Get()) animator->SetTrigger("Jump");
    if (Node* character = level::PlayerCharacter()) RotateTowards(*character);
    // The landing point is one forward vector in front of the prey, as it stands at take-off. Prey
    // 10 units away gives an arc 2 high.
    Leap(prey->Position() + prey->Forward(), distance / TARGET_HEIGHT_DIVISOR, distance, [this] {
        Attack();
        InvokeCallback(FIRST_SEARCH, [this] { SearchTarget(); });
    });
}

void AnimalBehaviour::JumpOnPlayer() {
    Node* character = level::PlayerCharacter();
    if (!character) return;
    const float distance = glm::length(character->Position() - GetNode()->Position());
    if (engine::Animator* animator = _animator.Get()) animator->SetTrigger("Jump");
    // The landing side is fixed at -1, whatever side Init was given.
    Leap(BesideNinja(*character, -1.0f), HOME_LEAP_HEIGHT, distance,
         [this] { InvokeCallback(FIRST_SEARCH, [this] { SearchTarget(); }); });
}

void AnimalBehaviour::Attack() {
    if (engine::Animator* animator = _animator.Get()) animator->SetTrigger("Attack");
    // The prey may have been destroyed during the leap; the attack animation then plays without
    // dealing damage.
    if (Enemy* prey = _target.Get())
        prey->Damage(Enemy::SkillType::None, GetNode()->GetComponentInChildren<engine::Collider>(true));
}

std::string AnimalBehaviour::SoundPrefix(Animals kind) {
    switch (kind) {
        case Animals::Bear: return "Bear";
        case Animals::Dog: return "WolfCuteAttack";
        case Animals::Turkey: return "Turkey";
    }
    return "";
}

void AnimalBehaviour::AnimalSound() {
    auto* sounds = level::Sounds();
    // The kind's prefix and a variant number form the sound's name, such as Bear2.
    const std::string name = SoundPrefix(animal) + std::to_string(engine::Random::Range(1, SOUND_VARIANTS + 1));
    const float pitch = engine::Random::Range(PITCH_MIN, PITCH_MAX);
    if (sounds) sounds->PlayEffect(name, 1.0f, pitch, std::to_string(InstanceId()), 0.03f);
}

KUJI_REGISTER_COMPONENT(AnimalBehaviour) {
    type.Base<VDBehaviour>()
        .Field("animal", &AnimalBehaviour::animal)
        .OperationFn("Init", [](AnimalBehaviour& self, const engine::OperationArg& arg) {
            // An int or a float is accepted and other argument types do nothing. An int 1 becomes
            // exactly 1.0f, so Init's equality test still picks the nearest enemy.
            if (auto* side = std::get_if<int>(&arg)) self.Init(static_cast<float>(*side));
            else if (auto* real = std::get_if<float>(&arg)) self.Init(*real);
        })
        .Operation("SearchTarget", &AnimalBehaviour::SearchTarget)
        .Operation("Attack", &AnimalBehaviour::Attack)
        .Operation("AnimalSound", &AnimalBehaviour::AnimalSound);
}

}  // namespace kuji
