/*
 * Passes an agent's requests and questions on to its NavigationSystem, which holds the walking
 * state. OnEnable finds the system through the scene's engine and signs the agent up; OnDisable
 * signs it off. In between, calls need `system_` set and a `slot_` of at least 0, both of which
 * are merely read here; otherwise they do nothing or answer false, zero or Invalid.
 */
#include "engine/nav/NavMeshAgent.h"

#include "engine/core/Engine.h"
#include "engine/core/Serialization.h"
#include "engine/nav/NavigationSystem.h"

namespace engine {

void NavMeshAgent::OnEnable() {
    // A node without a scene, or a scene without an engine, leaves the agent unregistered without
    // an error.
    Scene* scene = GetNode() ? GetNode()->GetScene() : nullptr;
    Engine* engine = scene ? scene->GetEngine() : nullptr;
    if (engine) engine->GetSystem<NavigationSystem>().AddAgent(*this);
}

void NavMeshAgent::OnDisable() {
    // Goes through the kept pointer, so it does not depend on the node still having a scene.
    if (system_) system_->RemoveAgent(*this);
}

bool NavMeshAgent::SetDestination(const Vec3& target) {
    return slot_ >= 0 && system_ && system_->SetAgentDestination(*this, target);
}

bool NavMeshAgent::SetPath(const NavPath& path) { return slot_ >= 0 && system_ && system_->SetAgentPath(*this, path); }

void NavMeshAgent::ResetPath() {
    if (slot_ >= 0 && system_) system_->ResetAgentPath(*this);
}

bool NavMeshAgent::Warp(const Vec3& position) {
    return slot_ >= 0 && system_ && system_->WarpAgent(*this, position);
}

bool NavMeshAgent::CalculatePath(const Vec3& target, NavPath& path) const {
    // This test covers `slot_` and `system_` as well, so the call below needs no check. Clearing
    // keeps an earlier route from passing for the answer.
    if (!IsOnNavMesh()) {
        path.Clear();
        return false;
    }
    return system_->CalculatePath(GetNode()->Position(), target, path);
}

float NavMeshAgent::RemainingDistance() const {
    // An unregistered agent also gives 0, so 0 alone does not prove arrival.
    return slot_ >= 0 && system_ ? system_->AgentRemainingDistance(*this) : 0.0f;
}

bool NavMeshAgent::IsOnNavMesh() const { return slot_ >= 0 && system_ && system_->AgentOnMesh(*this); }

bool NavMeshAgent::PathPending() const { return slot_ >= 0 && system_ && system_->AgentPathPending(*this); }

NavPathStatus NavMeshAgent::PathStatus() const {
    return slot_ >= 0 && system_ ? system_->AgentPathStatus(*this) : NavPathStatus::Invalid;
}

Vec3 NavMeshAgent::Velocity() const { return slot_ >= 0 && system_ ? system_->AgentVelocity(*this) : Vec3(0.0f); }

KUJI_REGISTER_COMPONENT(NavMeshAgent) {
    type.Base<Component>()
        .Field("speed", &NavMeshAgent::speed)
        .Field("angularSpeed", &NavMeshAgent::angularSpeed)
        .Field("acceleration", &NavMeshAgent::acceleration)
        .Field("stoppingDistance", &NavMeshAgent::stoppingDistance)
        .Field("radius", &NavMeshAgent::radius)
        .Field("height", &NavMeshAgent::height)
        .Field("isStopped", &NavMeshAgent::isStopped)
        .Field("updateRotation", &NavMeshAgent::updateRotation)
        .Operation("ResetPath", &NavMeshAgent::ResetPath);
}

}  // namespace engine
