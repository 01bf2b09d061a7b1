/*
 * Takes a summoned insect through landing, chase, feeding and a shrinking end. Start sets two
 * timers, one handing movement to the navigation agent and one ending its life. Update picks a
 * target and steers until the insect is close or has eaten a piece; _eatingModeStart then stays
 * set and the target is no longer changed. EatingMode switches the agent off, and from there
 * MoveToEat moves the insect by tweens that schedule one another. The life timer, or the loss of
 * the target while feeding, leads to Endlife.
 */
#include "game/bonuses/Bug.h"

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Serialization.h"
#include "engine/core/Time.h"
#include "engine/math/Random.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tweening.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/LevelServices.h"
#include "game/flow/Game.h"
#include "game/flow/Map.h"
#include "game/flow/Step.h"

namespace kuji {

namespace {

float DistanceBetween(const engine::Node& a, const engine::Node& b) { return glm::length(a.Position() - b.Position()); }

}  // namespace

void Bug::Start() {
    _navMeshAgent = GetComponent<engine::NavMeshAgent>();
    // Both timers count from here, so the 7 seconds of life include the second spent landing.
    Invoke("SetNavMesh", LANDING_TIME);
    Invoke("Endlife", _timeLife);
}

// Once landed, the agent carries the insect: a body left to physics would put it back where it
// fell at every step and the agent would restart from there.
void Bug::SetNavMesh() {
    if (engine::NavMeshAgent* agent = _navMeshAgent.Get()) agent->Warp(GetNode()->Position());
    if (auto* body = GetComponent<engine::Rigidbody>()) body->SetKinematic(true);
    _navMeshSet = true;
}

bool Bug::AgentReady() const {
    engine::NavMeshAgent* agent = _navMeshAgent.Get();
    // The agent gets a destination only when it has been warped to the landing spot, is enabled
    // and stands on the mesh.
    return _navMeshSet && agent && agent->IsActiveAndEnabled() && agent->IsOnNavMesh();
}

void Bug::Update() {
    if (!_eatingModeStart) {
        Map* level = level::CurrentMap();
        // ChooseTarget uses game()->map without a test of its own, so it is called only past this
        // check.
        if (!level || !level->runningStep) return;
        ChooseTarget();
        if (AgentReady() && _target) _navMeshAgent->SetDestination(_target->Position());
    }
    // Coming within one unit fixes the target but leaves the agent running; only an eaten piece
    // calls EatingMode and switches it off.
    if (_target && DistanceBetween(*GetNode(), *_target) < CLOSE_ENOUGH)
        _eatingModeStart = true;
    else if (!_eatingModeStart)
        return;
    // Reached only in feeding mode, when the enemy's node is gone. It repeats each frame, and
    // Endlife ignores the repeats.
    if (!_target) Endlife();
}

// A plain insect goes for the nearest enemy, chosen anew every frame; a random one draws again.
void Bug::ChooseTarget() {
    std::vector<Enemy*> enemies = game()->map->GetAllEnemiesOnStep();
    // The nearest search starts from the target already held: if that is 6 units away and the
    // enemies are at 8, 4 and 5, the one at 4 replaces it and the one at 5 does not. In random
    // mode each pass draws again and the last draw stands.
    for (Enemy* enemy : enemies) {
        if (!enemy) continue;
        engine::Node* candidate = enemy->GetNode();
        if (!_target && !randomTarget)
            _target = candidate;
        else if (randomTarget)
            _target = enemies[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(enemies.size())))]->GetNode();
        else if (DistanceBetween(*GetNode(), *candidate) < DistanceBetween(*GetNode(), *_target))
            _target = candidate;
    }
}

// Pieces of a broken enemy feed it once it has waited long enough since the last one.
void Bug::OnTriggerEnter(engine::Collider* other) {
    if (!other || !other->GetNode()->CompareTag("Fract")) return;
    // A piece that arrives below the threshold is left alone and adds one frame's time to _timer.
    if (_timer >= _timerBase) {
        engine::Destroy(other->GetNode());
        _timer = 0.0f;
        EatingMode();
    } else {
        _timer += engine::Time::DeltaTime();
    }
}

void Bug::EatingMode() {
    _eatingModeStart = true;
    // The tweens move the insect from now on; an agent still running would work against them, and
    // gravity would pull it off the enemy.
    if (engine::NavMeshAgent* agent = _navMeshAgent.Get()) agent->SetEnabled(false);
    if (auto* body = GetComponent<engine::Rigidbody>()) body->SetUseGravity(false);
    if (auto* collider = GetComponent<engine::Collider>()) collider->SetTrigger(true);
    MoveToEat();
}

// Hops from one feeding point of its enemy to the next, pausing a second now and then.
void Bug::MoveToEat() {
    engine::Node* target = _target.Get();
    Enemy* enemy = target ? target->GetComponent<Enemy>() : nullptr;
    // The chain of hops ends quietly here once there is nothing to feed on.
    if (!enemy || enemy->eatingPoints.empty()) return;
    const auto pick = static_cast<size_t>(engine::Random::Range(0, static_cast<int>(enemy->eatingPoints.size())));
    engine::Node* point = enemy->eatingPoints[pick].Get();
    if (!point) return;
    // Up to 0.25 units on each axis, so repeated visits to one point do not land on the same spot.
    const engine::Vec3 jitter{engine::Random::Range(-BITE_JITTER, BITE_JITTER),
                              engine::Random::Range(-BITE_JITTER, BITE_JITTER),
                              engine::Random::Range(-BITE_JITTER, BITE_JITTER)};
    const engine::Vec3 end = point->Position() + jitter;
    // The integer range excludes its upper end, so the pause is 0 or 1 second.
    auto again = [this] { InvokeCallback(static_cast<float>(engine::Random::Range(0, 2)), [this] { MoveToEat(); }); };
    // With a rigidbody the hop goes through MovePosition. That tween belongs to the body and not
    // to the node, hence the explicit link.
    if (auto* body = GetComponent<engine::Rigidbody>()) {
        engine::tween::To(
            body, [body] { return body->Position(); }, [body](const engine::Vec3& p) { body->MovePosition(p); }, end,
            BITE_MOVE)
            .SetLink(GetNode())
            .OnComplete(again);
        return;
    }
    engine::tween::Move(GetNode(), end, BITE_MOVE).OnComplete(again);
}

void Bug::Endlife() {
    if (_ending) return;  // one shrink, however many reasons to end
    _ending = true;
    // The node may be destroyed by something else during the two-second shrink, so the reference
    // is tested before it is used.
    engine::Ref<engine::Node> self = GetNode();
    engine::tween::Scale(GetNode(), 0.0f, SHRINK_TIME).OnComplete([self] {
        if (engine::Node* gone = self.Get()) engine::Destroy(gone);
    });
}

// Tweens are killed by the object they were started on, so the node's and the body's need a call
// each; one left running would write to a destroyed object.
void Bug::OnDestroyNotQuitting() {
    engine::tween::Kill(GetNode());
    if (auto* body = GetComponent<engine::Rigidbody>()) engine::tween::Kill(body);
}

// SetNavMesh and Endlife carry the same strings that Start passes to Invoke.
KUJI_REGISTER_COMPONENT(Bug) {
    type.Base<VDBehaviour>()
        .Field("randomTarget", &Bug::randomTarget)
        .Operation("SetNavMesh", &Bug::SetNavMesh)
        .Operation("EatingMode", &Bug::EatingMode)
        .Operation("MoveToEat", &Bug::MoveToEat)
        .Operation("Endlife", &Bug::Endlife);
}

}  // namespace kuji
