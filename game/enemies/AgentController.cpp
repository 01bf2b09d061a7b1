/*
 * Places an enemy on the navigation mesh, scales its speed and turns requested targets into paths.
 * Awake reads the agent's configured speed and Start multiplies it, giving the base that
 * ResetSpeed returns to. Placement and routing share one widening mesh search, whose zero vector
 * means that nothing was found.
 */
#include "game/enemies/AgentController.h"

#include <algorithm>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Serialization.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavPath.h"

namespace kuji {

namespace {

// Exact comparison is enough here, since a failed search returns a literal zero vector.
bool IsZero(const engine::Vec3& point) { return point == engine::Vec3{0.0f}; }

std::string Describe(const engine::Vec3& point) {
    return "(" + std::to_string(point.x) + ", " + std::to_string(point.y) + ", " + std::to_string(point.z) + ")";
}

}  // namespace

engine::NavMeshAgent* AgentController::navMeshAgent() const { return _navMeshAgent.Get(); }

void AgentController::Awake() {
    VDBehaviour::Awake();
    _navMeshAgent = GetComponent<engine::NavMeshAgent>();
    _animator = GetComponent<engine::Animator>();
    if (engine::NavMeshAgent* agent = _navMeshAgent.Get()) _initialSpeed = agent->speed;
    TpOnSurface();
}

void AgentController::Start() {
    // The factor is applied once to the stored base, so a configured speed of 4 becomes 5 and
    // later resets return to 5.
    _initialSpeed *= SPEED_FACTOR;
    if (engine::NavMeshAgent* agent = _navMeshAgent.Get()) agent->speed = _initialSpeed;
}

// With no mesh point anywhere near, the enemy stays where the level put it: sending it to the
// world origin would drop it onto the ninja's own spot.
void AgentController::TpOnSurface() {
    engine::Node* self = GetNode();
    engine::Vec3 point = FindClosestNavPoint(self->Position(), PLACEMENT_REACH);
    if (IsZero(point)) {
        engine::Log::Warning("[ENEMY] " + self->Name() + ": no navigation mesh near " + Describe(self->Position()) +
                             ", left where it stands");
        return;
    }
    self->SetPosition(point);
}

// Starting from 0.3 the radius grows to 19.2, which is still within the limit, so one last search
// at 38.4 follows before giving up.
engine::Vec3 AgentController::FindClosestNavPoint(const engine::Vec3& destination, float distance) {
    while (true) {
        if (auto hit = engine::NavMesh::SamplePosition(destination, distance)) return *hit;
        // The negated test also stops on NaN. Zero, negative or NaN radii would never pass the
        // limit by doubling, and the loop would not end.
        if (!(distance > 0.0f) || distance > LAST_DOUBLED_REACH) return engine::Vec3{0.0f};
        distance *= 2.0f;
    }
}

float AgentController::GetSpeed() const {
    engine::NavMeshAgent* agent = _navMeshAgent.Get();
    return agent ? agent->speed : 0.0f;
}

float AgentController::AnimationSpeedFor(float appliedSpeed, float fromSpeed) {
    // A standing agent that starts moving plays at the fastest; one kept standing stays frozen.
    float ratio = fromSpeed > 0.0f ? appliedSpeed / fromSpeed : (appliedSpeed > 0.0f ? 2.0f : 0.0f);
    // Halving maps a ratio of 0 to 2 onto 0 to 1 for the clamp, and the return doubles it back.
    // Going from 4 to 5 gives 1.25, and from 2 to 10 the ratio of 5 is cut to 2.
    float factor = std::clamp(ratio * 0.5f, 0.0f, 1.0f);
    return 2.0f * factor;
}

void AgentController::SetSpeed(float newSpeed, float duration, bool includeAnimationSpeed) {
    engine::NavMeshAgent* agent = _navMeshAgent.Get();
    if (!agent) return;
    const float formerSpeed = agent->speed;
    engine::Animator* animator = _animator.Get();
    const float formerAnimationSpeed = animator ? animator->speed : 1.0f;
    const float applied = newSpeed * SPEED_FACTOR;
    // Computed from the speed read at entry, before the agent receives its new one.
    if (includeAnimationSpeed && animator) animator->speed = AnimationSpeedFor(applied, formerSpeed);
    agent->speed = applied;
    if (duration <= 0.0f) return;
    // Brings back the speeds read at entry, which need not equal the base speed used by
    // ResetSpeed.
    InvokeCallback(duration, [this, formerSpeed, formerAnimationSpeed] {
        if (engine::NavMeshAgent* restored = _navMeshAgent.Get()) restored->speed = formerSpeed;
        if (engine::Animator* restoredAnimator = _animator.Get()) restoredAnimator->speed = formerAnimationSpeed;
    });
}

void AgentController::ResetSpeed() {
    if (engine::NavMeshAgent* agent = _navMeshAgent.Get()) agent->speed = _initialSpeed;
}

void AgentController::GoTo(const engine::Vec3& target, bool resetSpeed) {
    engine::NavMeshAgent* agent = _navMeshAgent.Get();
    if (!agent) return;
    // Undoes an earlier Disable before the speed and route are set.
    agent->SetEnabled(true);
    if (resetSpeed) ResetSpeed();
    SetDestination(target);
}

void AgentController::Disable() {
    if (engine::NavMeshAgent* agent = _navMeshAgent.Get()) agent->SetEnabled(false);
}

void AgentController::SetDestination(const engine::Vec3& destination) {
    engine::NavMeshAgent* agent = _navMeshAgent.Get();
    if (!agent) return;
    agent->ResetPath();
    engine::NavPath path;
    // A successful calculation never reaches the mesh search below, and a result neither complete
    // nor partial leaves the agent with its path cleared.
    if (agent->CalculatePath(destination, path)) {
        if (path.status == engine::NavPathStatus::Complete)
            agent->SetPath(path);
        else if (path.status == engine::NavPathStatus::Partial && !path.corners.empty())
            agent->SetDestination(path.corners.back());
        return;
    }
    engine::Vec3 nearest = FindClosestNavPoint(destination, DESTINATION_REACH);
    // Without this test a failed search would send the agent to the world origin.
    if (!IsZero(nearest)) agent->SetDestination(nearest);
}

KUJI_REGISTER_COMPONENT(AgentController) {
    type.Base<VDBehaviour>()
        .Operation("ResetSpeed", &AgentController::ResetSpeed)
        .Operation("Disable", &AgentController::Disable)
        .Operation("TpOnSurface", &AgentController::TpOnSurface);
}

}  // namespace kuji
