/*
 * Keeps one navigation mesh active and walks agents over it with a crowd simulation. Surfaces
 * stack their meshes and the top one is active; when the top changes, the crowd is dropped and the
 * agents are placed anew. In a frame, Navigation prepares the agents, updates the crowd once and
 * copies the results to the nodes. An agent's `crowdIndex_` is its place in the crowd, -1 while it
 * is off the mesh, and `slot_` is its index in `agents_`. The goal is stored on the agent, so a
 * move can be requested again after a stop or a crowd rebuild.
 */
#include "engine/nav/NavigationSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshData.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/internal/Crowd.h"
#include "engine/nav/internal/CrowdSetup.h"
#include "engine/nav/internal/NavMeshDataImpl.h"

namespace engine {

namespace {

// An agent this close to the end of its path has arrived even with a stopping distance of 0.
constexpr float kArrivalTolerance = 0.05f;
// How far an arrived agent may be pushed off its end point before it walks back.
constexpr float kResumeMargin = 0.25f;
// Longest route a crowd agent's corridor holds.
constexpr int kCrowdCorridorPolygons = 256;
// Node moves smaller than this are our own writes read back through the parent's transform.
constexpr float kMoveTolerance = 1e-3f;

// Spares the square root; callers compare it with squared tolerances.
float DistanceSquared(const Vec3& a, const Vec3& b) {
    Vec3 d = a - b;
    return glm::dot(d, d);
}

// True from the request for a target until its route is found or the search fails.
bool Pending(const CrowdAgent& agent) {
    return agent.targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
           agent.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           agent.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

// Clears the actual, the adjusted and the desired velocity together, so that none of them carries
// motion into the next crowd update.
void ZeroVelocity(CrowdAgent& agent) {
    dtVset(agent.vel, 0, 0, 0);
    dtVset(agent.nvel, 0, 0, 0);
    dtVset(agent.dvel, 0, 0, 0);
}

void ClampVelocity(float* v, float maxSpeed) {
    float length = dtVlen(v);
    // For example (3, 0, 4) has length 5; with a top speed of 2 it is scaled by 0.4 to (1.2, 0,
    // 1.6). The second test keeps a zero vector out of the division.
    if (length > maxSpeed && length > 0.0f) dtVscale(v, v, maxSpeed / length);
}

}  // namespace

// Remembers what the crowd was made for, because Place and PrepareAgent compare against it to
// decide on a rebuild. The nested name hides the outer one, hence `engine::Crowd`.
struct NavigationSystem::Crowd {
    engine::Crowd crowd;
    int capacity = 0;
    float maxRadius = 0.0f;
};

NavigationSystem::NavigationSystem(Engine&) {}

NavigationSystem::~NavigationSystem() {
    // Agents may outlive the system, so their pointer and indices into it are cleared.
    for (const Ref<NavMeshAgent>& ref : agents_)
        if (NavMeshAgent* agent = ref.Get()) {
            agent->system_ = nullptr;
            agent->slot_ = -1;
            agent->crowdIndex_ = -1;
        }
}

// ---- meshes ----

const NavMeshData* NavigationSystem::ActiveMesh() const { return active_.get(); }

std::optional<Vec3> NavigationSystem::SamplePosition(const Vec3& point, float maxDistance) const {
    if (!active_) return std::nullopt;
    return active_->SamplePosition(point, maxDistance);
}

NavPath NavigationSystem::CalculatePath(const Vec3& from, const Vec3& to) const {
    NavPath path;
    CalculatePath(from, to, path);
    return path;
}

bool NavigationSystem::CalculatePath(const Vec3& from, const Vec3& to, NavPath& path) const {
    if (!active_) {
        // The caller may pass in a path it used before; without a reset it would still show the
        // old route.
        path.Clear();
        return false;
    }
    return active_->CalculatePath(from, to, path);
}

void NavigationSystem::SetSurfaceMesh(NavMeshSurface& surface, std::shared_ptr<NavMeshData> mesh) {
    // Removing the old entry first means that a surface offering again moves to the top: with A, B
    // stacked, a new offer from A gives B, A. A null mesh just withdraws the surface.
    std::erase_if(meshes_, [&](const SurfaceMesh& entry) { return entry.surface.Get() == &surface; });
    if (mesh) meshes_.push_back({Ref<NavMeshSurface>(&surface), std::move(mesh)});
    ActivateTopMesh();
}

void NavigationSystem::RemoveSurface(NavMeshSurface& surface) {
    std::erase_if(meshes_, [&](const SurfaceMesh& entry) { return entry.surface.Get() == &surface; });
    ActivateTopMesh();
}

void NavigationSystem::ActivateTopMesh() {
    // Drops surfaces that were destroyed without being withdrawn.
    std::erase_if(meshes_, [](const SurfaceMesh& entry) { return !entry.surface; });
    std::shared_ptr<NavMeshData> top = meshes_.empty() ? nullptr : meshes_.back().mesh;
    // The same mesh object on top, such as one reused after a reload, leaves agents and their
    // paths alone.
    if (top == active_) return;

    // Paths and crowd slots belong to the old mesh.
    for (const Ref<NavMeshAgent>& ref : agents_)
        if (NavMeshAgent* agent = ref.Get()) {
            agent->crowdIndex_ = -1;
            agent->moving_ = false;
            agent->hasPath_ = false;
            agent->arrived_ = false;
            agent->partial_ = false;
            // Far from any real position, so the distance test in PrepareAgent lets the next
            // attempt through.
            agent->lastTried_ = Vec3(1e30f);
        }
    // The crowd was initialised on the old mesh, so it goes before `active_` lets that mesh go.
    // This also keeps the rule that a crowd exists only while a mesh is active.
    crowd_.reset();
    active_ = std::move(top);
    lastProjection_ = {};
    if (!active_) return;
    for (size_t i = 0; i < agents_.size(); ++i)
        if (NavMeshAgent* agent = agents_[i].Get()) Place(*agent, agent->GetNode()->Position());
}

// ---- crowd ----

void NavigationSystem::RebuildCrowd(int capacity, float maxRadius) {
    // Positions are copied out of the old crowd before it is destroyed, then added to the new one.
    // Crowd indices change, so none may be held across this call.
    struct Placed {
        NavMeshAgent* agent;
        Vec3 position;
    };
    std::vector<Placed> placed;
    for (const Ref<NavMeshAgent>& ref : agents_) {
        NavMeshAgent* agent = ref.Get();
        if (!agent || agent->crowdIndex_ < 0 || !crowd_) continue;
        placed.push_back({agent, ToVec3(crowd_->crowd.Agent(agent->crowdIndex_)->npos)});
        agent->crowdIndex_ = -1;
        // `hasPath_` and the goal stay, so PrepareAgent sees an agent that wants to move but is
        // not moving and requests its target again.
        agent->moving_ = false;
    }
    crowd_.reset();
    if (!active_) return;

    auto crowd = std::make_unique<Crowd>();
    // Leaves at least one free slot for the agent that caused the rebuild: 16 placed agents need
    // 17.
    capacity = std::max(capacity, static_cast<int>(placed.size()) + 1);
    if (!crowd->crowd.Init(capacity, maxRadius, active_->GetImpl().mesh)) {
        Log::Error("navigation: could not make a crowd of " + std::to_string(capacity) + " agents");
        // The agents taken out above stay at index -1, off the mesh.
        return;
    }
    crowd->crowd.SetAvoidanceParams(crowd_setup::AvoidanceParams());
    crowd->capacity = capacity;
    crowd->maxRadius = maxRadius;
    crowd_ = std::move(crowd);
    for (const Placed& p : placed) {
        dtCrowdAgentParams params =
            crowd_setup::AgentParams(p.agent->radius, p.agent->height, p.agent->speed, p.agent->acceleration);
        p.agent->crowdIndex_ = crowd_->crowd.AddAgent(Floats(p.position), params);
        p.agent->finalApproach_ = false;
        p.agent->visibilityWait_ = crowd_setup::FirstVisibilityWait(p.agent->crowdIndex_);
    }
}

// Puts an agent that has no crowd slot on the mesh and moves its node there, making or enlarging
// the crowd if needed. Callers that place an agent again must Unplace it first, or its old slot
// stays occupied.
bool NavigationSystem::Place(NavMeshAgent& agent, const Vec3& position) {
    if (!active_) return false;
    Vec3 projected;
    if (!active_->GetImpl().FindReachable(position, projected)) {
        // PrepareAgent skips further attempts until the node has moved away from here.
        agent.lastTried_ = position;
        return false;
    }
    float radius = std::max(agent.radius, 0.01f);
    // Room for twice the joined agents avoids a rebuild at every join: 100 agents ask for at least
    // 200 slots.
    if (!crowd_)
        RebuildCrowd(std::max(crowd_setup::kInitialCapacity, static_cast<int>(agents_.size()) * 2),
                     std::max(radius, crowd_setup::kMinMaxRadius));
    else if (radius > crowd_->maxRadius)
        RebuildCrowd(crowd_->capacity, radius);
    if (!crowd_) return false;

    dtCrowdAgentParams params = crowd_setup::AgentParams(agent.radius, agent.height, agent.speed, agent.acceleration);
    int index = crowd_->crowd.AddAgent(Floats(projected), params);
    // No free slot: double the capacity and try once more. The rebuild gives the other agents new
    // indices too.
    if (index < 0) {
        RebuildCrowd(crowd_->capacity * 2, crowd_->maxRadius);
        if (!crowd_) return false;
        index = crowd_->crowd.AddAgent(Floats(projected), params);
        if (index < 0) return false;
    }
    agent.crowdIndex_ = index;
    agent.moving_ = false;
    agent.finalApproach_ = false;
    agent.visibilityWait_ = crowd_setup::FirstVisibilityWait(index);
    // From here on PrepareAgent takes any difference from these values as a change made by the
    // user.
    agent.appliedSpeed_ = agent.speed;
    agent.appliedAcceleration_ = agent.acceleration;
    agent.appliedRadius_ = agent.radius;
    agent.appliedHeight_ = agent.height;

    // Read back from the crowd rather than taken from `projected`, so node and crowd start from
    // the same point.
    Vec3 placed = ToVec3(crowd_->crowd.Agent(index)->npos);
    Node* node = agent.GetNode();
    node->SetPosition(placed);
    agent.lastWritten_ = placed;
    // Read after the write above; an older version would make our own move look like one from
    // outside.
    agent.lastVersion_ = node->TransformVersion();
    return true;
}

// Leaves `hasPath_` and the goal alone. PrepareAgent relies on this to keep an agent heading for
// its goal after it was moved.
void NavigationSystem::Unplace(NavMeshAgent& agent) {
    if (agent.crowdIndex_ >= 0 && crowd_) crowd_->crowd.RemoveAgent(agent.crowdIndex_);
    agent.crowdIndex_ = -1;
    agent.moving_ = false;
}

// Replaces the move target with a zero velocity. A soft stop lets the agent brake within its
// acceleration, a hard one halts it at once. The path is kept, so the agent can resume.
void NavigationSystem::StopAgent(NavMeshAgent& agent, bool hard) {
    if (agent.crowdIndex_ < 0 || !crowd_) return;
    const float zero[3] = {0, 0, 0};
    crowd_->crowd.RequestMoveVelocity(agent.crowdIndex_, zero);
    if (hard) ZeroVelocity(*crowd_->crowd.EditableAgent(agent.crowdIndex_));
    agent.moving_ = false;
}

bool NavigationSystem::ProjectTarget(const Vec3& target, uint64_t& ref, Vec3& projected) {
    if (!active_) return false;
    // The point must match exactly, and the mesh id too, since polygon refs mean nothing on
    // another mesh. Ten agents sent to one point cost one search.
    if (lastProjection_.meshId == active_->Id() && lastProjection_.point == target) {
        ref = lastProjection_.ref;
        projected = lastProjection_.projected;
        return ref != 0;
    }
    dtPolyRef found = active_->GetImpl().FindReachable(target, projected);
    // A miss is stored too, with ref 0, so an unreachable target is not searched for again by the
    // next agent.
    lastProjection_ = {target, projected, found, active_->Id()};
    ref = found;
    return found != 0;
}

// ---- the frame ----

void NavigationSystem::Navigation(float dt) {
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // steps.
    if (!active_ || !(dt > 0.0f)) return;
    // All agents are prepared before the single update because they steer around one another;
    // results are applied in a second pass.
    for (size_t i = 0; i < agents_.size(); ++i)
        if (NavMeshAgent* agent = agents_[i].Get()) PrepareAgent(*agent, dt);
    // Null while no agent could be placed, or after a rebuild failed.
    if (!crowd_) return;
    crowd_->crowd.Update(dt);
    for (size_t i = 0; i < agents_.size(); ++i)
        if (NavMeshAgent* agent = agents_[i].Get()) ApplyAgent(*agent, dt);
}

// Brings one agent's crowd entry in line with its node and its public settings before the update:
// first its place, then changed parameters, then the start or stop of its move.
void NavigationSystem::PrepareAgent(NavMeshAgent& agent, float dt) {
    Node* node = agent.GetNode();
    if (agent.crowdIndex_ < 0) {
        // Off the mesh: try again whenever the node has moved.
        Vec3 position = node->Position();
        if (DistanceSquared(position, agent.lastTried_) > kMoveTolerance * kMoveTolerance) Place(agent, position);
        if (agent.crowdIndex_ < 0) return;
    } else if (node->TransformVersion() != agent.lastVersion_) {
        Vec3 position = node->Position();
        if (DistanceSquared(position, agent.lastWritten_) > kMoveTolerance * kMoveTolerance) {
            // Moved from outside: back on the mesh where it now stands, still heading for its goal.
            Unplace(agent);
            // An agent that had arrived and was then moved walks back to its goal.
            agent.arrived_ = false;
            if (!Place(agent, position)) {
                // There is no mesh where it now stands, so the path is given up.
                agent.hasPath_ = false;
                return;
            }
        } else {
            // Accepts the new version, so the distance is not measured again until the transform
            // next changes.
            agent.lastVersion_ = node->TransformVersion();
        }
    }

    if (agent.speed != agent.appliedSpeed_ || agent.acceleration != agent.appliedAcceleration_ ||
        agent.radius != agent.appliedRadius_ || agent.height != agent.appliedHeight_) {
        if (agent.radius > crowd_->maxRadius) {
            // A wider agent than the crowd was made for: remake it (every agent keeps its place).
            RebuildCrowd(crowd_->capacity, agent.radius);
            // The rebuild may have failed or left this agent without a slot; the code below needs
            // both.
            if (!crowd_ || agent.crowdIndex_ < 0) return;
        } else {
            dtCrowdAgentParams params =
                crowd_setup::AgentParams(agent.radius, agent.height, agent.speed, agent.acceleration);
            crowd_->crowd.UpdateAgentParameters(agent.crowdIndex_, params);
            agent.finalApproach_ = false;
            // A lower top speed holds at once rather than after braking.
            CrowdAgent& crowdAgent = *crowd_->crowd.EditableAgent(agent.crowdIndex_);
            // A negative speed counts as 0.
            float top = std::max(agent.speed, 0.0f);
            ClampVelocity(crowdAgent.vel, top);
            ClampVelocity(crowdAgent.nvel, top);
            ClampVelocity(crowdAgent.dvel, top);
        }
        agent.appliedSpeed_ = agent.speed;
        agent.appliedAcceleration_ = agent.acceleration;
        agent.appliedRadius_ = agent.radius;
        agent.appliedHeight_ = agent.height;
    }

    engine::Crowd& crowd = crowd_->crowd;
    CrowdAgent& crowdAgent = *crowd.EditableAgent(agent.crowdIndex_);
    const bool held = agent.isStopped || !(agent.speed > 0.0f);
    const bool wantMove = agent.hasPath_ && !agent.arrived_ && !held;
    // The target is requested only on the change from resting to moving; a request in every frame
    // would keep restarting the route search.
    if (wantMove && !agent.moving_) {
        crowd.RequestMoveTarget(agent.crowdIndex_, static_cast<dtPolyRef>(agent.goalRef_), Floats(agent.goal_));
        agent.moving_ = true;
    } else if (!wantMove && agent.moving_) {
        // An agent held by `isStopped` or a speed of 0 halts at once; otherwise it brakes.
        StopAgent(agent, held);
    }
    // Repeated in each frame, as the crowd update may have given a held agent velocity again.
    if (held) ZeroVelocity(crowdAgent);

    // The steering state has to last between frames, so it is copied in from the agent and back
    // out after the update.
    crowd_setup::Steering steering{agent.finalApproach_, agent.visibilityWait_};
    crowd_setup::UpdateSteering(crowdAgent, agent.moving_, steering, dt);
    agent.finalApproach_ = steering.approaching;
    agent.visibilityWait_ = steering.visibilityWait;
}

void NavigationSystem::ApplyAgent(NavMeshAgent& agent, float dt) {
    if (agent.crowdIndex_ < 0) return;
    const CrowdAgent& crowdAgent = *crowd_->crowd.Agent(agent.crowdIndex_);
    Node* node = agent.GetNode();
    Vec3 position = ToVec3(crowdAgent.npos);
    // Squared, so moves up to 1e-6 are not written and a resting agent leaves its node's transform
    // alone.
    bool move = DistanceSquared(position, agent.lastWritten_) > 1e-12f;
    bool turn = false;
    Quat rotation;
    if (agent.updateRotation && agent.angularSpeed > 0.0f) {
        // Height is left out, so agents stay upright on slopes. Below a speed of 0.01 (squared
        // 1e-4) the direction is too unsteady to turn to.
        Vec3 heading(crowdAgent.vel[0], 0.0f, crowdAgent.vel[2]);
        if (glm::dot(heading, heading) > 1e-4f) {
            Quat current = node->Rotation();
            // The turn is capped per frame: an `angularSpeed` of 120 with a `dt` of 0.05 allows at
            // most 6.
            rotation = math::RotateTowards(current, math::LookRotation(heading), agent.angularSpeed * dt);
            turn = math::Angle(current, rotation) > 1e-3f;
        }
    }
    if (move && turn)
        node->SetPositionAndRotation(position, rotation);
    else if (move)
        node->SetPosition(position);
    else if (turn)
        node->SetRotation(rotation);
    agent.lastWritten_ = position;
    // Taken after the writes above, so PrepareAgent does not mistake them for a move from outside.
    agent.lastVersion_ = node->TransformVersion();

    // While a route is still being searched the corridor does not yet lead to the goal, and its
    // end could be falsely near.
    if (agent.moving_ && crowdAgent.targetState == DT_CROWDAGENT_TARGET_VALID) {
        if (crowd_setup::DistanceToPathEnd(crowdAgent) <= std::max(agent.stoppingDistance, kArrivalTolerance)) {
            // Arrived: hold at the end actually reached (for a partial path, the nearest reachable point).
            agent.arrived_ = true;
            agent.partial_ = agent.partial_ || crowdAgent.partial;
            // `goal_` moves to the end that was reached, while `requested_` keeps what was asked
            // for, so setting the same destination again is still recognised.
            agent.goal_ = ToVec3(crowdAgent.corridor.getTarget());
            agent.goalRef_ = crowdAgent.corridor.getLastPoly();
            StopAgent(agent, false);
        }
    } else if (agent.arrived_) {
        // The gap between stopping and resuming prevents jitter. With a stopping distance of 0 the
        // agent arrives within 0.05 and sets off again beyond 0.30; with 1.5 it resumes beyond
        // 1.75.
        float resume = std::max(agent.stoppingDistance, kArrivalTolerance) + kResumeMargin;
        // With `arrived_` cleared, PrepareAgent requests the move to `goal_` again in the next
        // frame.
        if (DistanceSquared(position, agent.goal_) > resume * resume) agent.arrived_ = false;
    }
}

// ---- agents ----

void NavigationSystem::AddAgent(NavMeshAgent& agent) {
    // Already joined; a second entry would break the match between `slot_` and `agents_`.
    if (agent.slot_ >= 0) return;
    agent.system_ = this;
    agent.slot_ = static_cast<int>(agents_.size());
    agents_.emplace_back(&agent);
    agent.crowdIndex_ = -1;
    agent.hasPath_ = false;
    agent.moving_ = false;
    agent.arrived_ = false;
    agent.partial_ = false;
    agent.lastTried_ = Vec3(1e30f);
    // Failing here is fine: the agent stays joined and PrepareAgent tries again.
    Place(agent, agent.GetNode()->Position());
}

void NavigationSystem::RemoveAgent(NavMeshAgent& agent) {
    if (agent.slot_ < 0) return;
    Unplace(agent);
    agent.hasPath_ = false;
    agent.arrived_ = false;
    size_t slot = static_cast<size_t>(agent.slot_);
    // The last agent fills the gap, so nothing else shifts. Removing slot 1 of four moves the
    // agent in slot 3 to slot 1 and corrects its `slot_`.
    if (slot + 1 != agents_.size()) {
        agents_[slot] = agents_.back();
        if (NavMeshAgent* moved = agents_[slot].Get()) moved->slot_ = static_cast<int>(slot);
    }
    agents_.pop_back();
    agent.slot_ = -1;
}

bool NavigationSystem::SetAgentDestination(NavMeshAgent& agent, const Vec3& target) {
    if (agent.crowdIndex_ < 0 || !crowd_) return false;
    uint64_t ref;
    Vec3 projected;
    // Returns before anything is changed, so an unreachable target leaves the current path in
    // force.
    if (!ProjectTarget(target, ref, projected)) return false;
    // The same destination again (callers often set it every frame) changes nothing.
    if (agent.hasPath_ && DistanceSquared(projected, agent.requested_) < 1e-8f) return true;
    agent.requested_ = projected;
    agent.goal_ = projected;
    agent.goalRef_ = ref;
    agent.hasPath_ = true;
    agent.arrived_ = false;
    agent.partial_ = false;
    // An agent at rest needs nothing more here: PrepareAgent sees the new path and starts it.
    if (agent.moving_) {
        engine::Crowd& crowd = crowd_->crowd;
        const int index = agent.crowdIndex_;
        crowd_setup::Retarget(crowd.EditableAgent(index), *active_->GetImpl().query, active_->GetImpl().filter,
                              static_cast<dtPolyRef>(ref), Floats(projected),
                              [&] { crowd.RequestMoveTarget(index, static_cast<dtPolyRef>(ref), Floats(projected)); });
    }
    return true;
}

bool NavigationSystem::SetAgentPath(NavMeshAgent& agent, const NavPath& path) {
    if (agent.crowdIndex_ < 0 || !crowd_ || !active_) return false;
    // The polygon refs belong to the mesh the path was computed on, so a path from an earlier mesh
    // is refused.
    if (!path.Found() || path.corners.empty() || path.polygons_.empty() || path.meshId_ != active_->Id()) return false;
    agent.goal_ = path.corners.back();
    agent.requested_ = agent.goal_;
    agent.goalRef_ = path.polygons_.back();
    agent.hasPath_ = true;
    agent.arrived_ = false;
    agent.partial_ = path.status == NavPathStatus::Partial;
    if (agent.moving_) StopAgent(agent, false);
    // The given route is not stored. Once released, the agent gets a fresh search to the same goal
    // from PrepareAgent.
    if (agent.isStopped || !(agent.speed > 0.0f)) return true;  // taken up when it may move again

    CrowdAgent& crowdAgent = *crowd_->crowd.EditableAgent(agent.crowdIndex_);
    crowd_->crowd.CatchUpCorridor(crowdAgent);
    const int count = static_cast<int>(path.polygons_.size());
    // Routes of up to 255 polygons are followed as given; longer ones, or ones starting elsewhere,
    // go to the search below.
    if (crowdAgent.corridor.getFirstPoly() == static_cast<dtPolyRef>(path.polygons_.front()) &&
        count < kCrowdCorridorPolygons) {
        // The agent stands where the path starts: follow this very route.
        std::vector<dtPolyRef> route(path.polygons_.begin(), path.polygons_.end());
        // From here the crowd agent is set up as if its own search had just succeeded: corridor
        // and target in place, no query outstanding, no replan due.
        crowdAgent.corridor.setCorridor(Floats(agent.goal_), route.data(), count);
        crowdAgent.boundary.reset();
        crowdAgent.cornersDirty = true;
        crowdAgent.targetRef = route.back();
        dtVcopy(crowdAgent.targetPos, Floats(agent.goal_));
        crowdAgent.targetPathqRef = DT_PATHQ_INVALID;
        crowdAgent.targetReplan = false;
        crowdAgent.targetReplanTime = 0.0f;
        // Whether the path is partial is held in `agent.partial_` instead; AgentPathStatus looks
        // at both.
        crowdAgent.partial = false;
        crowdAgent.targetState = DT_CROWDAGENT_TARGET_VALID;
    } else {
        crowd_->crowd.RequestMoveTarget(agent.crowdIndex_, static_cast<dtPolyRef>(agent.goalRef_), Floats(agent.goal_));
    }
    agent.moving_ = true;
    return true;
}

// The agent stays in the crowd and brakes to a halt.
void NavigationSystem::ResetAgentPath(NavMeshAgent& agent) {
    agent.hasPath_ = false;
    agent.arrived_ = false;
    agent.partial_ = false;
    if (agent.moving_) StopAgent(agent, false);
}

bool NavigationSystem::WarpAgent(NavMeshAgent& agent, const Vec3& position) {
    if (!active_) return false;
    Vec3 projected;
    // Checked before Unplace, so a warp to an unreachable point leaves the agent where it is with
    // its path intact.
    if (!active_->GetImpl().FindReachable(position, projected)) return false;
    Unplace(agent);
    agent.hasPath_ = false;
    agent.arrived_ = false;
    agent.partial_ = false;
    return Place(agent, projected);
}

Vec3 NavigationSystem::AgentVelocity(const NavMeshAgent& agent) const {
    if (agent.crowdIndex_ < 0 || !crowd_) return Vec3(0.0f);
    return ToVec3(crowd_->crowd.Agent(agent.crowdIndex_)->vel);
}

bool NavigationSystem::AgentOnMesh(const NavMeshAgent& agent) const {
    if (agent.crowdIndex_ < 0 || !crowd_) return false;
    // An agent can hold a crowd slot and still have lost its footing on the mesh, so the index
    // alone is not enough.
    return crowd_->crowd.Agent(agent.crowdIndex_)->state != DT_CROWDAGENT_STATE_INVALID;
}

bool NavigationSystem::AgentPathPending(const NavMeshAgent& agent) const {
    if (agent.crowdIndex_ < 0 || !crowd_ || !agent.hasPath_) return false;
    return agent.moving_ && Pending(*crowd_->crowd.Agent(agent.crowdIndex_));
}

NavPathStatus NavigationSystem::AgentPathStatus(const NavMeshAgent& agent) const {
    if (!agent.hasPath_ || agent.crowdIndex_ < 0 || !crowd_) return NavPathStatus::Invalid;
    const CrowdAgent& crowdAgent = *crowd_->crowd.Agent(agent.crowdIndex_);
    // The target state speaks for the path only while the agent is moving; after a stop it
    // describes the zero velocity request.
    if (agent.moving_ && crowdAgent.targetState == DT_CROWDAGENT_TARGET_FAILED) return NavPathStatus::Invalid;
    bool partial = agent.partial_ || (agent.moving_ && crowdAgent.targetState == DT_CROWDAGENT_TARGET_VALID &&
                                      crowdAgent.partial);
    return partial ? NavPathStatus::Partial : NavPathStatus::Complete;
}

float NavigationSystem::AgentRemainingDistance(const NavMeshAgent& agent) const {
    // No path gives 0, whereas a path whose route cannot be found gives infinity at the end.
    if (!agent.hasPath_ || agent.crowdIndex_ < 0 || !crowd_) return 0.0f;
    const CrowdAgent& crowdAgent = *crowd_->crowd.Agent(agent.crowdIndex_);
    Vec3 position = ToVec3(crowdAgent.npos);
    if (agent.arrived_) return glm::distance(position, agent.goal_);
    if (agent.moving_ && crowdAgent.targetState == DT_CROWDAGENT_TARGET_VALID) {
        std::vector<Vec3> corners;
        // Measures along the corners of the remaining corridor, not straight to the goal. From (0,
        // 0, 0) by way of (3, 0, 0) to (3, 0, 4) the sum is 3 + 4 = 7.
        active_->GetImpl().StraightPath(position, ToVec3(crowdAgent.corridor.getTarget()),
                                        crowdAgent.corridor.getPath(), crowdAgent.corridor.getPathCount(), corners);
        float distance = 0.0f;
        Vec3 previous = position;
        for (const Vec3& corner : corners) {
            distance += glm::distance(previous, corner);
            previous = corner;
        }
        return distance;
    }
    // Route still being searched, or the agent is held: measure a fresh path.
    NavPath path = active_->CalculatePath(position, agent.goal_);
    // Infinity rather than 0, so that a test for "close enough" does not pass when there is no
    // route.
    return path.Found() ? path.Length() : std::numeric_limits<float>::infinity();
}

namespace {

// The map in play and the one before: a level played again finds its mesh, and a game of many
// maps does not keep a mesh (with its query's node pool) for each. The oldest goes first.
constexpr size_t kMaxKeptMeshes = 2;

}  // namespace

// A hit does not refresh the entry's age: eviction goes by when a mesh was first kept, not by its
// last use.
std::shared_ptr<NavMeshData> NavigationSystem::KeptMesh(uint64_t fingerprint) const {
    for (const auto& [key, mesh] : kept_)
        if (key == fingerprint) return mesh;
    return nullptr;
}

void NavigationSystem::KeepMesh(uint64_t fingerprint, std::shared_ptr<NavMeshData> mesh) {
    for (auto& [key, kept] : kept_)
        if (key == fingerprint) {
            // Replaced in place, so the entry keeps its age.
            kept = std::move(mesh);
            return;
        }
    // With A and B kept, adding C drops A and leaves B, C. A dropped mesh lives on while a surface
    // or the active slot still shares it.
    if (kept_.size() >= kMaxKeptMeshes) kept_.erase(kept_.begin());
    kept_.emplace_back(fingerprint, std::move(mesh));
}

}  // namespace engine
