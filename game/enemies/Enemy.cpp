/*
 * Runs an enemy from waking to breaking apart. Wake calls on the aggro, then Update either
 * animates the walk or starts Killing, whose blow lands half a second later. Hits enter through
 * Damage, which filters them and picks a reaction. Most deaths go through DieAndFracture, which
 * calls Die to stop the body, then Fracture to spill the pieces and destroy the node; a mutation
 * takes its own shorter path. Die needs `isAlive` still true, so that flag may drop only once the
 * break is decided.
 */
#include "game/enemies/Enemy.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Serialization.h"
#include "engine/core/Time.h"
#include "engine/math/Random.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tweening.h"
#include "game/enemies/AgentController.h"
#include "game/enemies/AggroBehaviour.h"
#include "game/enemies/LevelServices.h"
#include "game/flow/Game.h"
#include "game/flow/Map.h"
#include "game/framework/DataManager.h"
#include "game/framework/ResourcesManager.h"
#include "game/player/Character.h"
#include "game/player/KiGenerator.h"
#include "game/player/Player.h"
#include "game/player/SoundCharacter.h"
#include "game/services/SoundManager.h"
#include "game/services/VDManager.h"

namespace kuji {

namespace {

using engine::Node;
using engine::Vec3;
using SkillType = SkillInfos::SkillType;

constexpr const char* CHARM_SKILL = "Charm";
constexpr int DEATH_VARIANTS = 4;
constexpr float DEATH_PITCH_MAX = 1.2f;
constexpr float BUMP_BACK = 240000.0f;
constexpr float BUMP_UP = 20000.0f;
constexpr float FALL_LIFT = 300.0f;
constexpr int FALL_PUSH_MIN = -100, FALL_PUSH_MAX = 100;  // a whole force along the world forward axis
constexpr int FALL_TILT_MIN = -20, FALL_TILT_MAX = 20;
constexpr float FALL_TURN = 0.25f;
constexpr float SHRINK_TIME = 2.0f;
constexpr float BUBBLE_CATCH = 0.5f;
constexpr float BUBBLE_SCALE = 2.5f;
constexpr float CHARM_SECONDS_PER_LEVEL = 5.0f;
constexpr float CHARM_GROWTH = 0.5f;
constexpr float CHARM_SCALE_TIME = 0.5f;
constexpr float SKELETON_SHAKE_STRENGTH = 9.0f;
constexpr int SKELETON_SHAKE_VIBRATO = 50;
constexpr float SKELETON_SHAKE_RANDOMNESS = 90.0f;

// The zero vector doubles as "no hit point", so a missing collider and a point exactly at the
// world origin are treated alike.
bool IsZero(const Vec3& point) { return point == Vec3{0.0f}; }

void SetAllActive(const std::vector<engine::Ref<Node>>& nodes, bool active) {
    for (const engine::Ref<Node>& entry : nodes)
        if (Node* item = entry.Get()) item->SetActive(active);
}

engine::Rigidbody& BodyOf(Node& item) {
    if (auto* body = item.GetComponent<engine::Rigidbody>()) return *body;
    return *item.AddComponent<engine::Rigidbody>();
}

// A loose piece falls and tumbles under physics among the level's leftovers.
engine::Rigidbody& Loosen(Node& item) {
    engine::Rigidbody& body = BodyOf(item);
    if (Node* trash = level::Trash()) item.SetParent(trash);
    body.SetUseGravity(true);
    body.SetKinematic(false);
    return body;
}

// The small effect a fragment carries away, by the kind of power that broke the enemy.
Node* SmallEffectFor(SkillType skilltype) {
    ResourcesManager* catalogue = VDBehaviour::resourcesManager();
    if (!catalogue) return nullptr;
    // Any other kind gives null, and the fragment then flies off without an effect.
    switch (skilltype) {
        case SkillType::Fire: return catalogue->GetFxPrefab("SmallBurn");
        case SkillType::Ice: return catalogue->GetFxPrefab("SmallIce");
        case SkillType::Thunder: return catalogue->GetFxPrefab("SmallThunder");
        default: return nullptr;
    }
}

}  // namespace

void Enemy::Awake() {
    VDBehaviour::Awake();
    aggroBehaviour = GetComponent<AggroBehaviour>();
    agentController = GetComponent<AgentController>();
}

void Enemy::Start() {
    SetAllActive(fxParalysis, false);
    _rigidbody = GetComponent<engine::Rigidbody>();
    _animator = GetComponent<engine::Animator>();
    // Until this runs `isAlive` is false, and both Damage and Die return without doing anything.
    isAlive = true;
    FindKiGenerator();
    if (isArmor) SetAllActive(armor, true);
}

// The ki emitter among the children; without the ultimate experiment it goes at once, so the
// enemy releases no ki.
void Enemy::FindKiGenerator() {
    KiGenerator* found = GetNode()->GetComponentInChildren<KiGenerator>(true);
    if (!found) return;
    _kiGenerator = found;
    Game* current = game();
    if (!(current && current->AbUltimatePower())) {
        engine::Destroy(found);
        _kiGenerator = nullptr;
    }
}

void Enemy::ReleaseKi() {
    if (engine::Component* generator = _kiGenerator.Get()) generator->GetNode()->SetActive(true);
}

void Enemy::ActivateEnemy(float delay) {
    if (delay <= 0.0f)
        Wake();
    else
        InvokeCallback(delay, [this] { Wake(); });
}

void Enemy::Wake() {
    // Set whatever follows. With `waitAction`, or outside the Playing state, the enemy counts as
    // active but Aggro is not called from here, and Update acts only once GetCurrentTarget returns
    // something.
    isActive = true;
    Game* current = game();
    if (waitAction || !current || current->state() != Game::States::Playing) return;
    if (AggroBehaviour* aggro = aggroBehaviour.Get()) aggro->Aggro();
}

void Enemy::Update() {
    Game* current = game();
    if (current && current->state() == Game::States::Playing && isAlive && isActive)
        if (AggroBehaviour* aggro = aggroBehaviour.Get())
            if (Node* target = aggro->GetCurrentTarget()) ChaseOrWalk(*target);
    // Runs down in every game state, not only while playing. It may end slightly below 0, which
    // Damage's `> 0` test reads as over.
    if (_invincibleTime > 0.0f) _invincibleTime -= engine::Time::DeltaTime();
}

void Enemy::ChaseOrWalk(Node& target) {
    if (glm::distance(GetNode()->Position(), target.Position()) < killRange && !_startKilling) {
        Killing();
        return;
    }
    AgentController* controller = agentController.Get();
    engine::NavMeshAgent* agent = controller ? controller->navMeshAgent() : nullptr;
    // An attack under way also gets here, because the range test above is skipped while
    // `_startKilling` is set. An agent that is off the nav mesh or has no speed must not trigger
    // the walk animations.
    if (!agent || !agent->IsOnNavMesh() || !(agent->speed > 0.0f)) return;
    if (engine::Animator* animator = _animator.Get()) animator->SetBool("Walk", true);
    if (Node* ridden = mount.Get())
        if (auto* mountAnimator = ridden->GetComponentInChildren<engine::Animator>()) mountAnimator->SetTrigger("Walk");
}

void Enemy::Killing() {
    if (_startKilling) return;
    // Of the paths below only StrikeEnemy lowers this flag again. Against the ninja, or with no
    // target, it stays up, so the enemy does not start a second attack.
    _startKilling = true;
    if (AgentController* controller = agentController.Get()) controller->SetSpeed(0.0f, -1.0f, false);
    if (engine::Animator* animator = _animator.Get()) animator->SetTrigger("Killing");
    AggroBehaviour* aggro = aggroBehaviour.Get();
    Node* target = aggro ? aggro->GetCurrentTarget() : nullptr;
    if (!target) return;
    if (target == level::PlayerCharacter()) {
        Invoke("Losing", ATTACK_DELAY);  // by name: it survives the enemy's deactivation
        return;
    }
    // Any other target stands there to be struck; the enemy then waits with its attack under way.
    if (Enemy* victim = target->GetComponent<Enemy>()) StrikeEnemy(*victim);
}

void Enemy::StrikeEnemy(Enemy& victim) {
    // Held as a Ref because the victim may be gone when the blow lands. The attacker gets its
    // speed back and may attack again either way. The blow passes no collider, so a victim it
    // breaks falls apart without being blown away.
    engine::Ref<Enemy> target = &victim;
    InvokeCallback(ATTACK_DELAY, [this, target] {
        if (Enemy* struck = target.Get()) struck->Damage(SkillType::None, nullptr);
        if (AgentController* controller = agentController.Get()) controller->ResetSpeed();
        _startKilling = false;
    });
}

// Killing the enemy within the half second of its attack saves the ninja.
void Enemy::Losing() {
    if (!isAlive) return;
    if (Player* rig = player()) rig->Lose();
}

void Enemy::Damage(SkillType skillType, engine::Collider* from) {
    // Tested before the armour, so the power that broke the armour cannot also kill through a
    // second contact right after. With a breaking hit at 0 s, one at 0.3 s is dropped and one at
    // 0.6 s gets through. Kinds accepted by isArmorPen skip the armour and leave it on.
    if (!isAlive || _invincibleTime > 0.0f) return;
    if (isArmor && !SkillInfos::isArmorPen(skillType)) {
        BreakArmor();
        return;
    }
    switch (skillType) {
        case SkillType::Bump: IsBumped(); return;
        case SkillType::Mutation: IsMutation(); return;
        case SkillType::Bug: IsEaten(); return;
        case SkillType::Bubble: IsBubbled(from ? from->GetNode() : nullptr); return;
        case SkillType::Charm: IsCharmed(); return;
        default: break;
    }
    // The point on the hitting collider nearest to the enemy becomes the centre of the blast that
    // scatters the fragments.
    Vec3 point = from ? from->ClosestPoint(GetNode()->Position()) : Vec3{0.0f};
    IsTouchedByPlayerSkill(skillType, point);
}

void Enemy::IsTouchedByPlayerSkill(SkillType skilltype, const Vec3& collisionPoint) {
    DieAndFracture(0.0f, skilltype, collisionPoint);
}

void Enemy::BreakArmor() {
    isArmor = false;
    if (SoundCharacter* cues = level::Cues()) cues->PlayBreakArmor();
    SetAllActive(armor, false);
    for (const engine::Ref<Node>& entry : armorFrac) {
        Node* piece = entry.Get();
        if (!piece) continue;
        piece->SetActive(true);
        if (!piece->GetComponent<engine::MeshCollider>()) piece->AddComponent<engine::MeshCollider>()->SetConvex(true);
        BodyOf(*piece);
        // Out of the enemy's hierarchy, the pieces neither follow its later moves nor vanish when
        // its node is destroyed.
        if (Node* trash = level::Trash()) piece->SetParent(trash);
    }
    _invincibleTime = ARMOR_INVINCIBILITY;
}

// This only halts the enemy. DieAndFracture calls it again later, so it can run more than once and
// must not clear `isAlive` itself. `setKinematic` true freezes the body in place, while false
// leaves it to physics, as IsBumped needs.
bool Enemy::Die(bool setKinematic) {
    if (!isAlive) return false;
    _stopped = true;
    if (AgentController* controller = agentController.Get()) controller->Disable();
    if (engine::Rigidbody* body = _rigidbody.Get()) body->SetKinematic(setKinematic);
    if (engine::Animator* animator = _animator.Get()) animator->SetBool("Attacked", true);
    return true;
}

void Enemy::DieAndFracture(float deathDelay, SkillType skilltype, std::optional<Vec3> collisionPoint) {
    // The once-only gate for every break. A bumped body that hits a wall after 0.4 s breaks there;
    // should its 2-second callback still fire, Die returns false and nothing happens twice.
    if (!Die(true)) return;
    Vec3 point = collisionPoint.value_or(Vec3{0.0f});
    if (deathDelay > 0.0f)
        InvokeCallback(deathDelay, [this, skilltype, point] { Fracture(skilltype, point); });
    else
        Fracture(skilltype, point);
    // When Fracture has just run, the node is already queued for destruction, and this write
    // relies on it lasting until the end of the frame.
    isAlive = false;  // a fracture still waiting ignores every further hit
}

void Enemy::Fracture(SkillType skilltype, std::optional<Vec3> collisionPoint) {
    Vec3 point = collisionPoint.value_or(Vec3{0.0f});
    ReleaseKi();
    PlayDeathSound();
    // Order matters from here. The fragments are switched on before ThrowFragments pushes them,
    // and both they and the carried items move under the trash node before the final Destroy,
    // which would otherwise take along those still under the enemy.
    SetAllActive(objectsToShow, true);
    SetAllActive(objectsToHide, false);
    ShrinkAway();
    DropCarriedItems();
    ThrowFragments(skilltype, point);
    if (skilltype == SkillType::Thunder) ShowSkeleton();
    engine::Destroy(GetNode());
}

void Enemy::PlayDeathSound() {
    auto* services = vdManager();
    if (!services || !services->soundManager) return;
    // The draw runs from 0 to 3, so a 2 plays "EnemyDeath2", at a random pitch between 1.0 and
    // 1.2.
    std::string effect = "EnemyDeath" + std::to_string(engine::Random::Range(0, DEATH_VARIANTS));
    float pitch = engine::Random::Range(1.0f, DEATH_PITCH_MAX);
    services->soundManager->PlayEffect(effect, 1.0f, pitch, std::to_string(InstanceId()), 0.03f);
}

void Enemy::ShrinkAway() {
    for (const engine::Ref<Node>& entry : objectsToDisappear) {
        Node* item = entry.Get();
        if (!item) continue;
        // The enemy's node is destroyed long before the 2-second shrink ends, and an item still
        // under it goes too; the Ref lets the callback notice that.
        engine::Ref<Node> shrinking = item;
        engine::tween::Scale(item, 0.0f, SHRINK_TIME).OnComplete([shrinking] {
            if (Node* gone = shrinking.Get()) gone->SetActive(false);
        });
    }
}

// Carried items drop with a little spin.
void Enemy::DropCarriedItems() {
    for (const engine::Ref<Node>& entry : objectsToFall) {
        Node* item = entry.Get();
        if (!item) continue;
        engine::Rigidbody& body = Loosen(*item);
        body.AddForce(Vec3{0.0f, FALL_LIFT, 0.0f});
        // The draw runs from -100 to 99, so an item may go either way along the world's z axis
        // while the lift stays the same.
        body.AddForce(Vec3{0.0f, 0.0f, 1.0f} * static_cast<float>(engine::Random::Range(FALL_PUSH_MIN, FALL_PUSH_MAX)));
        float x = static_cast<float>(engine::Random::Range(FALL_TILT_MIN, FALL_TILT_MAX));
        float y = static_cast<float>(engine::Random::Range(FALL_TILT_MIN, FALL_TILT_MAX));
        float z = static_cast<float>(engine::Random::Range(FALL_TILT_MIN, FALL_TILT_MAX));
        engine::Rigidbody* tumbling = &body;
        // Turns the body to a random tilt, each angle between -20 and 19, within a quarter of a
        // second. Going through MoveRotation keeps the turn within physics instead of setting the
        // node directly.
        engine::tween::To(
            tumbling, [tumbling] { return tumbling->Rotation(); },
            [tumbling](const engine::Quat& rotation) { tumbling->MoveRotation(rotation); },
            engine::math::Euler(x, y, z), FALL_TURN);
    }
}

void Enemy::ThrowFragments(SkillType skilltype, const Vec3& collisionPoint) {
    for (const engine::Ref<Node>& entry : objectsToShow) {
        Node* fragment = entry.Get();
        if (!fragment) continue;
        // Must come before the blast: it supplies the body and takes it out of kinematic mode, in
        // which a force would not move it.
        Loosen(*fragment);
        ApplySkillEffect(*fragment, skilltype, collisionPoint);
        engine::Destroy(fragment, FRAGMENT_LIFE);
    }
}

// A hit that came from somewhere blows the pieces away from it, each carrying a trace of the power.
void Enemy::ApplySkillEffect(Node& fragment, SkillType skilltype, const Vec3& collisionPoint) {
    if (IsZero(collisionPoint)) return;
    // Each fragment draws its own force between 250 and 500, so the pieces part at different
    // speeds. The effect created below is its child and goes with it after FRAGMENT_LIFE.
    float force = engine::Random::Range(EXPLOSION_FORCE * 0.5f, EXPLOSION_FORCE);
    BodyOf(fragment).AddExplosionForce(force, collisionPoint, EXPLOSION_RADIUS);
    if (Node* effect = SmallEffectFor(skilltype))
        engine::Instantiate(*effect, fragment.Position(), engine::Quat{1, 0, 0, 0}, &fragment);
}

void Enemy::ShowSkeleton() {
    ResourcesManager* catalogue = resourcesManager();
    Node* skeleton = catalogue ? catalogue->GetPrefab("Skeleton") : nullptr;
    if (!skeleton) {
        engine::Log::Warning("[ENEMY] no \"Skeleton\" template in the catalogue");
        return;
    }
    // The enemy's node is about to be destroyed, so the skeleton goes under the trash node. It
    // takes over the enemy's position and scale but not its rotation, which starts as identity.
    Node* shown = engine::Instantiate(*skeleton, GetNode()->Position(), engine::Quat{1, 0, 0, 0}, level::Trash());
    shown->SetLocalScale(GetNode()->LocalScale());
    engine::tween::ShakeRotation(shown, SKELETON_LIFE, SKELETON_SHAKE_STRENGTH, SKELETON_SHAKE_VIBRATO,
                                 SKELETON_SHAKE_RANDOMNESS, true);
    engine::Destroy(shown, SKELETON_LIFE);  // its shake dies with it
}

void Enemy::IsBumped() {
    // The body must stay non-kinematic for the force below to throw it. The collider then has to
    // stop being a trigger, since trigger contacts do not raise OnCollisionEnter, where
    // `isPunched` makes the first impact break the body.
    Die(false);
    if (auto* collider = GetComponent<engine::Collider>()) collider->SetTrigger(false);
    if (engine::Rigidbody* body = _rigidbody.Get()) {
        body->SetUseGravity(true);
        // The backward force is twelve times the upward one, so the body flies almost flat, away
        // from where it faces.
        body->AddForce(GetNode()->Forward() * -BUMP_BACK + GetNode()->Up() * BUMP_UP);
    }
    isPunched = true;
    if (engine::Animator* animator = _animator.Get()) animator->SetTrigger("Bumped");
    InvokeCallback(BUMPED_LIFE, [this] { DieAndFracture(0.0f, SkillType::None, std::nullopt); });
}

void Enemy::IsEaten() {
    // Nothing stops the enemy during the first second, so it can still walk, strike or be killed.
    // After that DieAndFracture halts it and clears `isAlive` at once, and the break follows 3
    // seconds later, 4 seconds after the hit.
    InvokeCallback(EATEN_DELAY, [this] { DieAndFracture(EATEN_BREAK, SkillType::None, std::nullopt); });
}

void Enemy::IsBubbled(Node* bubble) {
    // Freezes the enemy but leaves it alive, so a fire hit within the 3 seconds can still break it
    // sooner. Without a bubble node it simply stands still until the timer ends.
    Die(true);
    if (bubble) CatchInBubble(*bubble);
    InvokeCallback(BUBBLED_LIFE, [this] { DieAndFracture(0.0f, SkillType::None, std::nullopt); });
}

// The bubble stops over the enemy, swells, and takes it away.
void Enemy::CatchInBubble(Node& bubble) {
    auto* body = bubble.GetComponent<engine::Rigidbody>();
    if (!body) return;
    body->SetVelocity(Vec3{0.0f});
    // Ends any tween already running on the bubble, which would otherwise compete with the new
    // ones for its position and scale.
    engine::tween::Kill(&bubble);
    engine::tween::Move(&bubble, GetNode()->Position() + Vec3{0.0f, 1.0f, 0.0f}, BUBBLE_CATCH);
    engine::Ref<Node> caught = GetNode();
    engine::Ref<Node> holder = &bubble;
    // The enemy is attached only once the swelling is over; as a child during it, it would be
    // scaled up along with the bubble. Both are held as Refs because either may be gone by then.
    engine::tween::Scale(&bubble, Vec3{BUBBLE_SCALE}, BUBBLE_CATCH)
        .SetEase(engine::tween::Ease::InOutElastic)
        .OnComplete([caught, holder] {
            if (caught && holder) caught->SetParent(holder.Get());
        });
}

void Enemy::IsCharmed() {
    DataManager* data = dataManager();
    // The added 1 gives level 0, or missing data, a strength of 1: 5 seconds of focus on enemies,
    // unchanged speed and scale 1. A stored level of 2 gives strength 3: 15 seconds, triple speed
    // and a scale of 0.5 * 3 + 0.5 = 2.
    const int level = (data ? data->GetSkillLevel(CHARM_SKILL) : 0) + 1;
    const float strength = static_cast<float>(level);
    if (AggroBehaviour* aggro = aggroBehaviour.Get())
        aggro->SetFocus(AggroBehaviour::Focus::Enemies, strength * CHARM_SECONDS_PER_LEVEL);
    if (Node* charm = fxCharm.Get()) charm->SetActive(true);
    ResourcesManager* catalogue = resourcesManager();
    if (Node* effect = catalogue ? catalogue->GetFxPrefab("Charm") : nullptr) {
        Node* shown = engine::Instantiate(*effect, GetNode());
        shown->SetLocalPosition(shown->LocalPosition() + Vec3{0.0f, 1.0f, 0.0f});
        shown->SetLocalScale(shown->LocalScale() * strength);
    }
    if (AgentController* controller = agentController.Get())
        controller->SetSpeed(controller->GetSpeed() * strength, -1.0f, true);
    engine::tween::Scale(GetNode(), Vec3{CHARM_GROWTH * strength + CHARM_GROWTH}, CHARM_SCALE_TIME)
        .SetEase(engine::tween::Ease::OutBounce);
}

void Enemy::IsMutation() {
    // This path never reaches Fracture, so it has to release the ki itself.
    ReleaseKi();
    Die(true);
    Node* mutated = Mutation.Get();
    if (mutated) {
        mutated->SetActive(true);
        Game* current = game();
        // Moved under the map, the mutated node outlasts the Destroy below even if it was a child
        // of this enemy.
        if (Map* level = current ? current->map.Get() : nullptr) mutated->SetParent(level->GetNode());
    }
    if (SoundCharacter* cues = level::Cues()) cues->PlayMutationSound(mutated);
    isAlive = false;  // gone at the end of this frame: a second hit in it changes nothing
    engine::Destroy(GetNode());
}

void Enemy::OnTriggerEnter(engine::Collider* other) {
    if (!other) return;
    // The SkillInfos may sit on a parent, so any child collider of a power counts. The collider
    // that touched is passed on, not the power's root, because the hit point is measured from it.
    // Contacts without SkillInfos do nothing.
    if (auto* skill = other->GetNode()->GetComponentInParent<SkillInfos>()) Damage(skill->type, other);
}

// A bumped body breaks on whatever it hits.
void Enemy::OnCollisionEnter(const engine::Collision&) {
    // The flag keeps ordinary contacts, such as with the ground, from breaking an enemy that was
    // never bumped.
    if (isPunched) DieAndFracture(0.0f, SkillType::None, std::nullopt);
}

// Killing schedules "Losing" by that string, so the operation registered here and the name used
// there have to stay the same, or the blow against the ninja would not land.
KUJI_REGISTER_COMPONENT(Enemy) {
    type.Base<VDBehaviour>()
        .Field("isArmor", &Enemy::isArmor)
        .Field("waitAction", &Enemy::waitAction)
        .Field("mount", &Enemy::mount)
        .Field("objectsToHide", &Enemy::objectsToHide)
        .Field("objectsToShow", &Enemy::objectsToShow)
        .Field("eatingPoints", &Enemy::eatingPoints)
        .Field("objectsToFall", &Enemy::objectsToFall)
        .Field("objectsToDisappear", &Enemy::objectsToDisappear)
        .Field("armor", &Enemy::armor)
        .Field("armorFrac", &Enemy::armorFrac)
        .Field("fxParalysis", &Enemy::fxParalysis)
        .Field("fxCharm", &Enemy::fxCharm)
        .Field("Mutation", &Enemy::Mutation)
        .Field("killRange", &Enemy::killRange, {0})
        .Field("isActive", &Enemy::isActive)
        .Operation("ActivateEnemy", &Enemy::ActivateEnemy)
        .Operation("SetInvincible", &Enemy::SetInvincible)
        .Operation("Killing", &Enemy::Killing)
        .Operation("Losing", &Enemy::Losing)
        .Operation("BreakArmor", &Enemy::BreakArmor)
        .Operation("IsMutation", &Enemy::IsMutation)
        .Operation("IsEaten", &Enemy::IsEaten)
        .Operation("IsBumped", &Enemy::IsBumped)
        .Operation("IsCharmed", &Enemy::IsCharmed)
        .Operation("IsBubbled", &Enemy::IsBubbled)
        // By name: a hit of the given kind (a number) with no collider, or a break after a delay.
        .OperationFn("Damage",
                     [](Enemy& self, const engine::OperationArg& arg) {
                         // Null when the argument holds anything but an int, and the hit then
                         // counts as kind None.
                         const int* kind = std::get_if<int>(&arg);
                         self.Damage(kind ? static_cast<SkillType>(*kind) : SkillType::None, nullptr);
                     })
        .OperationFn("DieAndFracture", [](Enemy& self, const engine::OperationArg& arg) {
            // No hit point is given, so the fragments drop without a blast or a small effect.
            self.DieAndFracture(engine::ConvertOperationArg<float>(arg), SkillType::None, std::nullopt);
        });
}

}  // namespace kuji
