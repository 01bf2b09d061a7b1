/*
 * Keeps a monkey running towards its assigned spot and turned to its current target, and answers
 * outside calls that tell it to aim, fire or make a sound. Init has to come before Shoot, since it
 * records the stage list and the stage number that Shoot compares with. On an unchanged stage
 * Shoot picks a target and sets the animation, and ShootOnEnemy later sends the dart at that
 * stored target. On a changed stage Shoot schedules a leap instead, during which the navigation
 * agent is switched off and a tween moves the node.
 */
#include "game/bonuses/MonkeyBehaviour.h"

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Serialization.h"
#include "engine/core/Time.h"
#include "engine/math/Random.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Rigidbody.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/LevelServices.h"
#include "game/flow/Map.h"
#include "game/flow/Step.h"
#include "game/framework/ResourcesManager.h"
#include "game/player/Player.h"
#include "game/services/SoundManager.h"

namespace kuji {

namespace {

using engine::Node;
using engine::Vec3;

constexpr const char* DART_TEMPLATE = "MonkeyProjectile";
constexpr float PITCH_MIN = 0.8f, PITCH_MAX = 1.2f;
// These multiply the character's Right and Forward vectors, so the negative side value lands the
// monkey three units to the left and two in front.
constexpr float SIDE = -3.0f, AHEAD = 2.0f;  // the landing spot beside the ninja
constexpr float LEAP_HEIGHT = 1.0f;

float Pitch() { return engine::Random::Range(PITCH_MIN, PITCH_MAX); }

}  // namespace

void MonkeyBehaviour::Awake() {
    VDBehaviour::Awake();
    _animator = GetNode()->GetComponentInChildren<engine::Animator>(true);
    _navMeshAgent = GetNode()->GetComponentInChildren<engine::NavMeshAgent>(true);
}

// The tween moves this node, so a leap still in progress has to stop before the node goes away.
void MonkeyBehaviour::OnDestroyNotQuitting() {
    if (_leap.IsActive()) _leap.Kill();
}

// Takes a snapshot of the active stages and remembers the current one, so a first Shoot on that
// same stage fires instead of leaping. Without a map the list stays empty.
void MonkeyBehaviour::Init(Node* spot) {
    _mySpot = spot;
    _steps.clear();
    Map* level = level::CurrentMap();
    if (level)
        for (Step* step : level->ActiveSteps()) _steps.emplace_back(step);
    _oldStep = level ? level->actualStep : 0;
}

void MonkeyBehaviour::Launch() {
    if (engine::Animator* animator = _animator.Get()) {
        animator->SetBool("Moving", true);
        animator->SetBool("Shoot", false);
    }
    if (engine::NavMeshAgent* agent = _navMeshAgent.Get()) agent->speed = RUN_SPEED;
}

void MonkeyBehaviour::Update() {
    // The destination is renewed every frame because the spot can move. During a leap the agent is
    // disabled, so this block is skipped and the tween alone moves the monkey.
    engine::NavMeshAgent* agent = _navMeshAgent.Get();
    if (agent && agent->IsActiveAndEnabled() && agent->IsOnNavMesh())
        if (Node* spot = _mySpot.Get()) agent->SetDestination(spot->Position());
    if (Node* enemy = _enemy.Get()) RotateTowards(*enemy);
}

void MonkeyBehaviour::RotateTowards(const Node& target) {
    Node* self = GetNode();
    const Vec3 toward = target.Position() - self->Position();
    // A zero vector cannot be normalised and gives no direction to face, so the present rotation
    // is kept.
    if (glm::length(toward) <= 0.0f) return;
    const engine::Quat wanted = engine::math::LookRotation(glm::normalize(toward));
    // The factor is a share of the remaining angle, not a fixed turn rate: a frame of 0.01 s gives
    // 0.4, so the monkey covers 40 percent of what is left and slows as it lines up.
    self->SetRotation(engine::math::Slerp(self->Rotation(), wanted, engine::Time::DeltaTime() * ROTATION_SPEED));
}

// Chooses between following the ninja and preparing a shot. No dart leaves here: the method sets
// the animation flags and the target, and ShootOnEnemy does the firing.
void MonkeyBehaviour::Shoot() {
    Map* level = level::CurrentMap();
    if (!level) return;
    const int s = level->actualStep;
    // The stage number comes from the live map but indexes the list captured by Init, so a number
    // outside that list is ignored.
    if (s < 0 || s >= static_cast<int>(_steps.size())) return;
    if (s != _oldStep) {
        // Stored before the leap is scheduled, so another Shoot on the same stage takes the firing
        // branch and does not queue a second leap.
        _oldStep = s;
        Step* next = _steps[static_cast<size_t>(s)].Get();
        // A stage with a jumpDuration of 1.0 makes the monkey wait 1.25 s; a stage that no longer
        // exists leaves only the 0.25 s margin.
        InvokeCallback((next ? next->jumpDuration : 0.0f) + AFTER_NINJA_JUMP, [this] { JumpOnPlayer(); });
        return;
    }
    // The random wait of up to a quarter second staggers the animations of monkeys told to shoot
    // at the same moment.
    InvokeCallback(engine::Random::Range(0.0f, SHOOT_DELAY_MAX), [this] {
        if (engine::Animator* animator = _animator.Get()) {
            animator->SetBool("Moving", false);
            animator->SetBool("Shoot", true);
        }
    });
    std::vector<Enemy*> enemies = level->GetAllEnemiesOnStep();
    if (enemies.empty()) return;  // the previous aim stays
    _enemy = enemies[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(enemies.size())))]->GetNode();
    if (engine::NavMeshAgent* agent = _navMeshAgent.Get()) agent->speed = RUN_SPEED;
}

// With the default range of 0.5, the aimed height falls between 1.0 and 2.0 units above the given
// position.
Vec3 MonkeyBehaviour::AimPoint(const Vec3& enemyPosition) const {
    const Vec3 scatter{engine::Random::Range(-range, range), engine::Random::Range(-range, range),
                       engine::Random::Range(-range, range)};
    return enemyPosition + Vec3{0.0f, AIM_HEIGHT, 0.0f} + scatter;
}

void MonkeyBehaviour::ShootOnEnemy() {
    Node* enemy = _enemy.Get();
    // Time can pass between the choice of target and this call, so the enemy may already be gone
    // or on its way out.
    if (!enemy || enemy->IsDestroying()) return;
    PlayBlowGun();
    ResourcesManager* catalogue = resourcesManager();
    Node* dart = catalogue ? catalogue->GetPrefab(DART_TEMPLATE) : nullptr;
    if (!dart) {
        engine::Log::Warning("[MONKEY] no \"MonkeyProjectile\" template in the catalogue: no dart");
        return;
    }
    // Without a blowgun node the dart starts from the monkey's own position.
    Node* muzzle = sarbacane.Get() ? sarbacane.Get() : GetNode();
    const Vec3 from = muzzle->Position();
    const Vec3 toward = enemy->Position() - from;
    const engine::Quat facing =
        glm::length(toward) > 0.0f ? engine::math::LookRotation(toward) : muzzle->Rotation();
    Node* shot = engine::Instantiate(*dart, from, facing, level::Trash());
    // The dart is turned towards the enemy's position, while its push follows the scattered aim
    // point. Normalising the aim keeps the force at SHOOT_POWER whatever the distance.
    const Vec3 aim = AimPoint(enemy->Position()) - from;
    if (auto* body = shot->GetComponentInChildren<engine::Rigidbody>(true); body && glm::length(aim) > 0.0f)
        body->AddForce(glm::normalize(aim) * SHOOT_POWER);
}

bool MonkeyBehaviour::IsFirstOfGang() const {
    Player* rig = player();
    return rig && !rig->_monkeys.empty() && rig->_monkeys.front().Get() == this;
}

void MonkeyBehaviour::PlayBlowGun() {
    if (auto* sounds = level::Sounds()) sounds->PlayEffect("Blowgun", 1.0f, Pitch(), "", 0.03f);
    // Only the first monkey chatters, so the gang does not drown the blowguns.
    if (IsFirstOfGang()) InvokeCallback(CHATTER_DELAY, [this] { PlayMonkeySound(); });
}

void MonkeyBehaviour::PlayMonkeySound() {
    // The integer range leaves out its upper bound, hence the + 1: the names run from "Monkey1" to
    // "Monkey4".
    const std::string name = "Monkey" + std::to_string(engine::Random::Range(1, CHATTER_VARIANTS + 1));
    const float pitch = Pitch();
    if (auto* sounds = level::Sounds()) sounds->PlayEffect(name, 1.0f, pitch, "", 0.03f);
}

void MonkeyBehaviour::JumpOnPlayer() {
    // The agent is switched off before the tween starts, otherwise both would try to move the same
    // node.
    if (engine::NavMeshAgent* agent = _navMeshAgent.Get()) agent->SetEnabled(false);
    Node* character = level::PlayerCharacter();
    if (!character) return;
    Node* self = GetNode();
    const float distance = glm::length(character->Position() - self->Position());
    if (engine::Animator* animator = _animator.Get()) animator->SetTrigger("Jump");
    RotateTowards(*character);
    const Vec3 landing = character->Position() + character->Right() * SIDE + character->Forward() * AHEAD;
    engine::Ref<MonkeyBehaviour> monkey(this);
    // The leap's duration comes from the distance to the character, not to the landing point
    // beside him: 9 units at 18 per second take 0.5 s.
    _leap = engine::tween::Jump(self, landing, LEAP_HEIGHT, 1, distance / JUMP_SPEED)
                .SetEase(engine::tween::Ease::Linear)
                .OnComplete([monkey] {
                    MonkeyBehaviour* live = monkey.Get();
                    if (!live || live->IsDestroying()) return;
                    if (engine::NavMeshAgent* agent = live->_navMeshAgent.Get()) agent->SetEnabled(true);
                });
}

KUJI_REGISTER_COMPONENT(MonkeyBehaviour) {
    type.Base<VDBehaviour>()
        .Field("range", &MonkeyBehaviour::range)
        .Field("sarbacane", &MonkeyBehaviour::sarbacane)
        .OperationFn("Init", [](MonkeyBehaviour& self, const engine::OperationArg& arg) {
            // An argument that holds no object reference is ignored. An object that is not a Node
            // reaches Init as null, which leaves the monkey without a spot to run to.
            if (auto* spot = std::get_if<engine::Ref<engine::Object>>(&arg))
                self.Init(dynamic_cast<Node*>(spot->Get()));
        })
        .Operation("Launch", &MonkeyBehaviour::Launch)
        .Operation("Shoot", &MonkeyBehaviour::Shoot)
        .Operation("ShootOnEnemy", &MonkeyBehaviour::ShootOnEnemy)
        .Operation("PlayBlowGun", &MonkeyBehaviour::PlayBlowGun)
        .Operation("PlayMonkeySound", &MonkeyBehaviour::PlayMonkeySound);
}

}  // namespace kuji
