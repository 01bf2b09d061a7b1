/*
 * Runs a cage from locked to empty in stages marked by _broken and _open. Awake lists the allies
 * and their destinations; until the lock breaks, Update keeps the allies disabled. OpenCage breaks
 * the lock and swings the door, and the end of the swing calls SendAlliesOut, which sets _open.
 * From then on Update watches for arrivals and passes each ally to ActivateAlly, whose delayed
 * JoinFight makes it a fighter.
 */
#include "game/enemies/Cage.h"

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Serialization.h"
#include "engine/math/Random.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tweening.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/LevelServices.h"

namespace kuji {

namespace {

using engine::Node;

// Accepts null, since an ally may have no animator.
void SetBool(engine::Animator* animator, const char* name, bool value) {
    if (animator) animator->SetBool(name, value);
}

void SetFloat(engine::Animator* animator, const char* name, float value) {
    if (animator) animator->SetFloat(name, value);
}

// Depth first, each node before its own children, the root left out: A with child A1, then B,
// gives A, A1, B. The order matters because allies are matched to destinations by index.
void CollectDestinations(Node& node, std::vector<engine::Ref<Node>>& into) {
    for (size_t i = 0; i < node.ChildCount(); ++i) {
        Node* child = node.Child(i);
        into.emplace_back(child);
        CollectDestinations(*child, into);
    }
}

}  // namespace

void Cage::Awake() {
    VDBehaviour::Awake();
    if (Node* parent = _alliesParent.Get())
        for (size_t i = 0; i < parent->ChildCount(); ++i) {
            Node* child = parent->Child(i);
            // Inactive children and those without an Enemy are skipped here, so they use up no
            // destination.
            Enemy* enemy = child->ActiveSelf() ? child->GetComponent<Enemy>() : nullptr;
            if (!enemy) continue;
            AllyInCage entry;
            entry.agent = child->GetComponent<engine::NavMeshAgent>();
            entry.collider = child->GetComponent<engine::Collider>();
            entry.ally = enemy;
            entry.animator = child->GetComponentInChildren<engine::Animator>();
            // The list grows only here; later code relies on indices into it staying valid.
            _allies.push_back(entry);
        }
    if (Node* parent = _destinationsParent.Get()) CollectDestinations(*parent, _destinations);
}

void Cage::Start() {
    _broken = false;
    _open = false;
    for (AllyInCage& entry : _allies) {
        // Stays off through the walk; JoinFight turns it back on.
        if (engine::Collider* collider = entry.collider.Get()) collider->SetEnabled(false);
        SetBool(entry.animator.Get(), "Help", true);
    }
    // Loops without end, so it must be killed explicitly, by BreakLock or on destruction.
    if (Node* padlock = _lock.Get())
        _lockTween = engine::tween::PunchRotation(padlock, engine::math::kRight * LOCK_WOBBLE_ANGLE,
                                                  LOCK_WOBBLE_DURATION, LOCK_WOBBLE_VIBRATO, 1.0f)
                         .SetEase(engine::tween::Ease::Linear)
                         .SetLoops(-1, engine::tween::LoopType::Restart);
}

void Cage::Update() {
    // Between the break and the end of the door's swing neither step runs; the allies simply stay
    // disabled.
    if (!_broken) KeepAlliesPassive();
    if (_open) ReleaseArrivedAllies();
}

// Caged allies neither chase nor attack.
void Cage::KeepAlliesPassive() {
    // The first ally stands for the group, as all are switched off together; once it is off, the
    // loop is skipped.
    Enemy* first = _allies.empty() ? nullptr : _allies.front().ally.Get();
    if (!first || !first->Enabled()) return;
    for (AllyInCage& entry : _allies)
        if (Enemy* ally = entry.ally.Get()) ally->SetEnabled(false);
}

void Cage::ReleaseArrivedAllies() {
    for (AllyInCage& entry : _allies) {
        engine::NavMeshAgent* agent = entry.agent.Get();
        // A distance read without a path must not count as an arrival, and the animated flag lets
        // each ally be released just once.
        if (entry.animated || !agent || !agent->HasPath()) continue;
        if (agent->RemainingDistance() < ARRIVED_DISTANCE) ActivateAlly(entry);
    }
}

void Cage::OnTriggerEnter(engine::Collider* other) {
    if (_broken || !other || !other->GetNode()->CompareTag(PLAYER_SKILL_TAG)) return;
    OpenCage();
}

void Cage::OpenCage() {
    // Set first: it shuts out further touches and stops Update from disabling the allies again.
    _broken = true;
    for (AllyInCage& entry : _allies) SetBool(entry.animator.Get(), "Help", false);
    BreakLock();
    if (Node* sign = canvas.Get()) sign->SetActive(false);
    Node* door = _frontDoor.Get();
    if (!door) {
        SendAlliesOut();
        return;
    }
    // The allies set off only when the swing is complete, so they do not walk through a closed
    // door.
    engine::tween::LocalRotate(door, engine::Vec3{0.0f, DOOR_ANGLE, 0.0f}, DOOR_DURATION)
        .SetEase(engine::tween::Ease::OutBounce)
        .SetLink(this)
        .OnComplete([this] { SendAlliesOut(); });
}

void Cage::BreakLock() {
    _lockTween.Kill();
    Node* padlock = _lock.Get();
    if (!padlock) return;
    // Shown before the renderers are collected, because that search does not ask for inactive
    // children.
    if (Node* brokenLock = padlock->Child(0)) brokenLock->SetActive(true);
    std::vector<engine::MeshRenderer*> parts = padlock->GetComponentsInChildren<engine::MeshRenderer>();
    for (size_t i = 0; i < parts.size(); ++i) {
        // Relies on the padlock's own renderer being listed first; in another order a fragment
        // would vanish and the whole lock would fall.
        if (i == 0) {
            parts[i]->SetEnabled(false);  // the whole lock
            continue;
        }
        Node& part = *parts[i]->GetNode();
        auto* hull = part.GetComponent<engine::MeshCollider>();
        if (!hull) hull = part.AddComponent<engine::MeshCollider>();
        // Made convex before the body starts moving, as physics engines generally do not support
        // concave meshes on dynamic bodies.
        hull->SetConvex(true);
        auto* body = part.GetComponent<engine::Rigidbody>();
        if (!body) body = part.AddComponent<engine::Rigidbody>();
        body->SetKinematic(false);
        body->SetUseGravity(true);
        const float sideways = static_cast<float>(engine::Random::Range(PART_PUSH_MIN, PART_PUSH_MAX));
        const float ahead = static_cast<float>(engine::Random::Range(PART_PUSH_MIN, PART_PUSH_MAX));
        body->AddForce({sideways, PART_LIFT, ahead});
        engine::Destroy(&part, PART_LIFE);
    }
}

// Ally k goes to destination k, walking twice as fast as usual.
void Cage::SendAlliesOut() {
    for (size_t k = 0; k < _allies.size(); ++k) {
        AllyInCage& entry = _allies[k];
        Node* destination = k < _destinations.size() ? _destinations[k].Get() : nullptr;
        engine::NavMeshAgent* agent = entry.agent.Get();
        if (agent && destination) agent->SetDestination(destination->Position());
        SetBool(entry.animator.Get(), "Walk", true);
        // The animation is doubled along with the agent's speed below, so the steps keep pace with
        // the ground covered.
        SetFloat(entry.animator.Get(), "SpeedMultiplier", 2.0f);
        if (agent) agent->speed *= 2.0f;
    }
    // Arrivals are watched only from here, once the paths have been requested.
    _open = true;
}

void Cage::ActivateAlly(AllyInCage& entry) {
    // Marked at once, or the next Update would release the same ally again during the join delay.
    entry.animated = true;
    engine::NavMeshAgent* agent = entry.agent.Get();
    if (agent) agent->isStopped = true;
    Node* body = entry.ally ? entry.ally->GetNode() : (agent ? agent->GetNode() : nullptr);
    if (Node* character = level::PlayerCharacter(); character && body) {
        engine::Vec3 facing = character->Position();
        // Aiming at the body's own height keeps it upright while it turns.
        facing.y = body->Position().y;
        engine::tween::LookAt(body, facing, TURN_DURATION).SetEase(engine::tween::Ease::Linear);
    }
    SetBool(entry.animator.Get(), "Thanks", true);
    // The entry must be an element of _allies for this subtraction to hold; the third one gives 2.
    // The callback keeps the index rather than a reference.
    const size_t index = static_cast<size_t>(&entry - _allies.data());
    InvokeCallback(JOIN_DELAY, [this, index] { JoinFight(_allies[index]); });
}

// Undoes the restraints in turn: collider, agent, then the Enemy itself, which is enabled before
// it is activated.
void Cage::JoinFight(AllyInCage& entry) {
    if (engine::Collider* collider = entry.collider.Get()) collider->SetEnabled(true);
    if (engine::NavMeshAgent* agent = entry.agent.Get()) agent->isStopped = false;
    if (Enemy* ally = entry.ally.Get()) {
        ally->SetEnabled(true);
        ally->ActivateEnemy(0.0f);
    }
    SetBool(entry.animator.Get(), "Thanks", false);
    SetFloat(entry.animator.Get(), "SpeedMultiplier", 1.0f);
}

void Cage::OnDestroyNotQuitting() {
    // A cage destroyed while still locked leaves the endless wobble running on the padlock unless
    // it is stopped here.
    if (Node* padlock = _lock.Get()) engine::tween::Kill(padlock);
}

KUJI_REGISTER_COMPONENT(Cage) {
    type.Base<VDBehaviour>()
        .Field("_frontDoor", &Cage::_frontDoor)
        .Field("_lock", &Cage::_lock)
        .Field("_alliesParent", &Cage::_alliesParent)
        .Field("_destinationsParent", &Cage::_destinationsParent)
        .Field("canvas", &Cage::canvas)
        .Operation("OpenCage", &Cage::OpenCage);
}

}  // namespace kuji
