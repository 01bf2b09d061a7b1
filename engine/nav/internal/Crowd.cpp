#include "engine/nav/internal/Crowd.h"

#include <DetourCommon.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace engine {

namespace {

constexpr int kMaxPathPolygons = 256;      // longest corridor
constexpr int kQueryNodes = 512;           // the crowd's own query, for quick plans and corridor upkeep
constexpr int kPathQueueNodes = 4096;      // full plans, spread over updates
constexpr int kPlansPerUpdate = 8;         // agents that start a plan, and that queue one, per update
constexpr int kQuickPlanIterations = 20;   // a first stretch of path, walked while the whole is found
constexpr int kQuickPlanPolygons = 32;
constexpr int kPathQueueIterations = 100;  // work on queued plans per update
constexpr int kNearEndPolygons = 10;       // a partial corridor this short is near its end
constexpr float kReplanDelay = 1.0f;       // seconds before a partial path near its end is planned again
constexpr float kTopologyPeriod = 0.5f;    // seconds between an agent's corridor clean-ups
constexpr int kCollisionIterations = 4;
constexpr float kCollisionResolveFactor = 0.7f;
constexpr int kAvoidanceSegments = 8;
// Corners are found again after walking this many radii, or inside this many of the next corner.
constexpr float kCornerRefreshRadii = 1.0f;
constexpr float kCornerNearRadii = 1.0f;
// Touching neighbours closing in faster than this share of the top speed are in the way.
constexpr float kTouchingClosingSpeed = 0.25f;
// Seconds of game time between an agent's avoidance samplings while something stays in its way.
constexpr float kAvoidancePeriod = 0.1f;
// Seconds of game time between looks for an agent's nearest neighbours.
constexpr float kNeighbourPeriod = 0.05f;
constexpr int kNeighbourPhases = 4;

float Flat(const float* a, const float* b) {
    const float dx = a[0] - b[0], dz = a[2] - b[2];
    return dx * dx + dz * dz;
}

// Squared distance between the ground segments a0-a1 and b0-b1.
float SegmentsDistanceSquared(const float* a0, const float* a1, const float* b0, const float* b1) {
    float s, t;
    if (dtIntersectSegSeg2D(a0, a1, b0, b1, s, t) && s >= 0.0f && s <= 1.0f && t >= 0.0f && t <= 1.0f) return 0.0f;
    return std::min(std::min(dtDistancePtSegSqr2D(a0, b0, b1, t), dtDistancePtSegSqr2D(a1, b0, b1, t)),
                    std::min(dtDistancePtSegSqr2D(b0, a0, a1, t), dtDistancePtSegSqr2D(b1, a0, a1, t)));
}

void Integrate(CrowdAgent& agent, float dt) {
    const float maxDelta = agent.params.maxAcceleration * dt;
    float dv[3];
    dtVsub(dv, agent.nvel, agent.vel);
    const float ds = dtVlen(dv);
    if (ds > maxDelta) dtVscale(dv, dv, maxDelta / ds);
    dtVadd(agent.vel, agent.vel, dv);
    if (dtVlen(agent.vel) > 0.0001f)
        dtVmad(agent.npos, agent.npos, agent.vel, dt);
    else
        dtVset(agent.vel, 0, 0, 0);
}

// Toward the next corner, bending toward the one after it so that turns start early.
void SmoothSteerDirection(const CrowdAgent& agent, float* dir) {
    if (!agent.ncorners) {
        dtVset(dir, 0, 0, 0);
        return;
    }
    const float* p0 = &agent.cornerVerts[0];
    const float* p1 = &agent.cornerVerts[std::min(1, agent.ncorners - 1) * 3];
    float dir0[3], dir1[3];
    dtVsub(dir0, p0, agent.npos);
    dtVsub(dir1, p1, agent.npos);
    dir0[1] = dir1[1] = 0.0f;
    const float len0 = dtVlen(dir0), len1 = dtVlen(dir1);
    if (len1 > 0.001f) dtVscale(dir1, dir1, 1.0f / len1);
    dir[0] = dir0[0] - dir1[0] * len0 * 0.5f;
    dir[1] = 0.0f;
    dir[2] = dir0[2] - dir1[2] * len0 * 0.5f;
    dtVnormalize(dir);
}

void StraightSteerDirection(const CrowdAgent& agent, float* dir) {
    if (!agent.ncorners) {
        dtVset(dir, 0, 0, 0);
        return;
    }
    dtVsub(dir, &agent.cornerVerts[0], agent.npos);
    dir[1] = 0.0f;
    dtVnormalize(dir);
}

float DistanceToGoal(const CrowdAgent& agent, float range) {
    if (!agent.ncorners) return range;
    if (agent.cornerFlags[agent.ncorners - 1] & DT_STRAIGHTPATH_END)
        return std::min(dtVdist2D(agent.npos, &agent.cornerVerts[(agent.ncorners - 1) * 3]), range);
    return range;
}

bool HasTarget(const CrowdAgent& agent) {
    return agent.targetState != DT_CROWDAGENT_TARGET_NONE && agent.targetState != DT_CROWDAGENT_TARGET_VELOCITY;
}

}  // namespace

Crowd::Crowd() = default;

Crowd::~Crowd() {
    dtFreeNavMeshQuery(query_);
    dtFreeObstacleAvoidanceQuery(avoidance_);
}

bool Crowd::Init(int capacity, float maxAgentRadius, dtNavMesh* mesh) {
    capacity_ = std::max(capacity, 1);
    maxAgentRadius_ = maxAgentRadius;
    dtVset(placementHalfExtents_, maxAgentRadius * 2.0f, maxAgentRadius * 1.5f, maxAgentRadius * 2.0f);
    query_ = dtAllocNavMeshQuery();
    avoidance_ = dtAllocObstacleAvoidanceQuery();
    if (!query_ || !avoidance_ || dtStatusFailed(query_->init(mesh, kQueryNodes))) return false;
    if (!pathQueue_.init(kMaxPathPolygons, kPathQueueNodes, mesh)) return false;
    if (!avoidance_->init(CrowdAgent::kMaxNeighbours, kAvoidanceSegments)) return false;
    agents_ = std::make_unique<CrowdAgent[]>(static_cast<size_t>(capacity_));
    for (int i = 0; i < capacity_; ++i)
        if (!agents_[i].corridor.init(kMaxPathPolygons)) return false;
    pathResult_.resize(kMaxPathPolygons);
    return true;
}

int Crowd::AddAgent(const float* pos, const dtCrowdAgentParams& params) {
    int index = -1;
    for (int i = 0; i < capacity_ && index < 0; ++i)
        if (!agents_[i].active) index = i;
    if (index < 0) return -1;
    CrowdAgent& agent = agents_[index];
    UpdateAgentParameters(index, params);

    float nearest[3];
    dtVcopy(nearest, pos);
    dtPolyRef ref = 0;
    if (dtStatusFailed(query_->findNearestPoly(pos, placementHalfExtents_, &filter_, &ref, nearest))) {
        dtVcopy(nearest, pos);
        ref = 0;
    }
    agent.corridor.reset(ref, nearest);
    agent.corridorBehind = false;
    agent.boundary.reset();
    agent.partial = false;
    agent.topologyOptTime = 0.0f;
    agent.targetReplanTime = 0.0f;
    agent.nneis = 0;
    agent.ncorners = 0;
    agent.cornersDirty = true;
    dtVset(agent.dvel, 0, 0, 0);
    dtVset(agent.nvel, 0, 0, 0);
    dtVset(agent.vel, 0, 0, 0);
    dtVset(agent.disp, 0, 0, 0);
    dtVset(agent.avoidanceTurn, 0, 0, 0);
    agent.avoidanceWait = 0.0f;
    // Looks for neighbours at once, then on one of a few phases, so that a crowd made at once
    // does not look all in the same updates.
    agent.neighbourWait = -kNeighbourPeriod * static_cast<float>(index % kNeighbourPhases) / kNeighbourPhases;
    membersChanged_ = true;
    dtVcopy(agent.npos, nearest);
    agent.desiredSpeed = 0.0f;
    agent.state = ref ? DT_CROWDAGENT_STATE_WALKING : DT_CROWDAGENT_STATE_INVALID;
    agent.targetState = DT_CROWDAGENT_TARGET_NONE;
    agent.targetRef = 0;
    agent.targetPathqRef = DT_PATHQ_INVALID;
    agent.targetReplan = false;
    agent.active = true;
    return index;
}

void Crowd::RemoveAgent(int index) {
    if (index < 0 || index >= capacity_) return;
    agents_[index].active = false;
    agents_[index].nneis = 0;
    membersChanged_ = true;  // nobody keeps it as a neighbour
}

void Crowd::UpdateAgentParameters(int index, const dtCrowdAgentParams& params) {
    if (index >= 0 && index < capacity_) agents_[index].params = params;
}

bool Crowd::RequestMoveTarget(int index, dtPolyRef ref, const float* pos) {
    if (index < 0 || index >= capacity_ || !ref) return false;
    SetTarget(agents_[index], ref, pos, DT_CROWDAGENT_TARGET_REQUESTING);
    return true;
}

void Crowd::Replan(int index) {
    CrowdAgent& agent = agents_[index];
    RequestMoveTarget(index, agent.targetRef, agent.targetPos);
    agent.targetReplan = true;
}

bool Crowd::RequestMoveVelocity(int index, const float* vel) {
    if (index < 0 || index >= capacity_) return false;
    SetTarget(agents_[index], 0, vel, DT_CROWDAGENT_TARGET_VELOCITY);
    return true;
}

// A new target (a point on polygon `ref`, or a velocity with no polygon) replaces any path asked for.
void Crowd::SetTarget(CrowdAgent& agent, dtPolyRef ref, const float* posOrVelocity, unsigned char state) {
    agent.targetRef = ref;
    dtVcopy(agent.targetPos, posOrVelocity);
    agent.targetPathqRef = DT_PATHQ_INVALID;
    agent.targetReplan = false;
    agent.targetState = state;
}

// ---- the update ----

void Crowd::Update(float dt) {
    active_.clear();
    for (int i = 0; i < capacity_; ++i)
        if (agents_[i].active) active_.push_back(i);

    CheckPathValidity(dt);
    UpdateMoveRequests();
    OptimiseTopology(dt);
    FindNeighbours(dt);

    for (int index : active_) {
        CrowdAgent& agent = agents_[index];
        if (agent.state != DT_CROWDAGENT_STATE_WALKING || !HasTarget(agent)) continue;
        RefreshCorners(agent);
        if ((agent.params.updateFlags & DT_CROWD_OPTIMIZE_VIS) && agent.ncorners > 0) {
            CatchUpCorridor(agent);
            const float* next = &agent.cornerVerts[std::min(1, agent.ncorners - 1) * 3];
            agent.corridor.optimizePathVisibility(next, agent.params.pathOptimizationRange, query_, &filter_);
        }
    }

    for (int index : active_) {
        CrowdAgent& agent = agents_[index];
        if (agent.state != DT_CROWDAGENT_STATE_WALKING || agent.targetState == DT_CROWDAGENT_TARGET_NONE) continue;
        SteerAgent(agent);
    }
    for (int index : active_) {
        CrowdAgent& agent = agents_[index];
        if (agent.state != DT_CROWDAGENT_STATE_WALKING) continue;
        AvoidObstacles(agent, index, dt);
    }
    for (int index : active_) {
        CrowdAgent& agent = agents_[index];
        if (agent.state == DT_CROWDAGENT_STATE_WALKING) Integrate(agent, dt);
    }
    ResolveCollisions();
    for (int index : active_) {
        CrowdAgent& agent = agents_[index];
        if (agent.state == DT_CROWDAGENT_STATE_WALKING) MoveAlongMesh(agent);
    }
}

// The mesh never changes under a crowd (a new mesh gets a new crowd), so only the agent's own
// polygon and its target's are checked, not the whole corridor and boundary.
void Crowd::CheckPathValidity(float dt) {
    for (int index : active_) {
        CrowdAgent& agent = agents_[index];
        if (agent.state != DT_CROWDAGENT_STATE_WALKING) continue;
        agent.targetReplanTime += dt;
        bool replan = false;
        dtPolyRef agentRef = agent.corridor.getFirstPoly();
        float agentPos[3];
        dtVcopy(agentPos, agent.npos);
        if (!query_->isValidPolyRef(agentRef, &filter_)) {
            // Its polygon went: back onto the nearest one, or off the mesh.
            float nearest[3];
            dtVcopy(nearest, agentPos);
            agentRef = 0;
            query_->findNearestPoly(agent.npos, placementHalfExtents_, &filter_, &agentRef, nearest);
            dtVcopy(agentPos, nearest);
            if (!agentRef) {
                agent.corridor.reset(0, agentPos);
                agent.corridorBehind = false;
                agent.partial = false;
                agent.boundary.reset();
                agent.cornersDirty = true;
                agent.state = DT_CROWDAGENT_STATE_INVALID;
                continue;
            }
            agent.corridor.fixPathStart(agentRef, agentPos);
            agent.corridorBehind = false;
            agent.boundary.reset();
            agent.cornersDirty = true;
            dtVcopy(agent.npos, agentPos);
            replan = true;
        }
        if (!HasTarget(agent)) continue;
        if (agent.targetState != DT_CROWDAGENT_TARGET_FAILED) {
            if (!query_->isValidPolyRef(agent.targetRef, &filter_)) {
                float nearest[3];
                dtVcopy(nearest, agent.targetPos);
                agent.targetRef = 0;
                query_->findNearestPoly(agent.targetPos, placementHalfExtents_, &filter_, &agent.targetRef, nearest);
                dtVcopy(agent.targetPos, nearest);
                replan = true;
            }
            if (!agent.targetRef) {
                agent.corridor.reset(agentRef, agentPos);
                agent.corridorBehind = false;
                agent.partial = false;
                agent.cornersDirty = true;
                agent.targetState = DT_CROWDAGENT_TARGET_NONE;
            }
        }
        // Near the end of a partial path: look again for the whole way.
        if (agent.targetState == DT_CROWDAGENT_TARGET_VALID && agent.targetReplanTime > kReplanDelay &&
            agent.corridor.getPathCount() < kNearEndPolygons && agent.corridor.getLastPoly() != agent.targetRef)
            replan = true;
        if (replan && agent.targetState != DT_CROWDAGENT_TARGET_NONE) Replan(index);
    }
}

// Keeps the `limit` agents waiting longest, longest first.
static int AddToQueue(CrowdAgent* agent, CrowdAgent** queue, int count, int limit) {
    int slot = 0;
    while (slot < count && queue[slot]->targetReplanTime >= agent->targetReplanTime) ++slot;
    if (slot >= limit) return count;
    const int moved = std::min(count, limit - 1) - slot;
    if (moved > 0) std::memmove(queue + slot + 1, queue + slot, sizeof(CrowdAgent*) * moved);
    queue[slot] = agent;
    return std::min(count + 1, limit);
}

void Crowd::UpdateMoveRequests() {
    CrowdAgent* queue[kPlansPerUpdate];
    int count = 0;
    for (int index : active_) {
        CrowdAgent& agent = agents_[index];
        if (agent.state == DT_CROWDAGENT_STATE_WALKING && agent.targetState == DT_CROWDAGENT_TARGET_REQUESTING)
            count = AddToQueue(&agent, queue, count, kPlansPerUpdate);
    }
    for (int i = 0; i < count; ++i) PlanQuickly(*queue[i]);

    count = 0;
    for (int index : active_) {
        CrowdAgent& agent = agents_[index];
        if (agent.state == DT_CROWDAGENT_STATE_WALKING && agent.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE)
            count = AddToQueue(&agent, queue, count, kPlansPerUpdate);
    }
    for (int i = 0; i < count; ++i) {
        CrowdAgent& agent = *queue[i];
        agent.targetPathqRef = pathQueue_.request(agent.corridor.getLastPoly(), agent.targetRef,
                                                  agent.corridor.getTarget(), agent.targetPos, &filter_);
        if (agent.targetPathqRef != DT_PATHQ_INVALID) agent.targetState = DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
    }
    pathQueue_.update(kPathQueueIterations);

    for (int index : active_) {
        CrowdAgent& agent = agents_[index];
        if (agent.state != DT_CROWDAGENT_STATE_WALKING || agent.targetState != DT_CROWDAGENT_TARGET_WAITING_FOR_PATH)
            continue;
        const dtStatus status = pathQueue_.getRequestStatus(agent.targetPathqRef);
        if (dtStatusFailed(status)) {
            agent.targetPathqRef = DT_PATHQ_INVALID;
            agent.targetState =
                agent.targetRef ? DT_CROWDAGENT_TARGET_REQUESTING : DT_CROWDAGENT_TARGET_FAILED;
            agent.targetReplanTime = 0.0f;
        } else if (dtStatusSucceed(status)) {
            TakePathResult(agent);
        }
    }
}

// A first stretch of path toward the target, walked while the whole of it is searched.
void Crowd::PlanQuickly(CrowdAgent& agent) {
    CatchUpCorridor(agent);
    const dtPolyRef* path = agent.corridor.getPath();
    const int pathCount = agent.corridor.getPathCount();
    float reqPos[3];
    dtPolyRef reqPath[kQuickPlanPolygons];
    int reqCount = 0;
    query_->initSlicedFindPath(path[0], agent.targetRef, agent.npos, agent.targetPos, &filter_);
    query_->updateSlicedFindPath(kQuickPlanIterations, nullptr);
    dtStatus status = agent.targetReplan
                          ? query_->finalizeSlicedFindPathPartial(path, pathCount, reqPath, &reqCount, kQuickPlanPolygons)
                          : query_->finalizeSlicedFindPath(reqPath, &reqCount, kQuickPlanPolygons);
    if (!dtStatusFailed(status) && reqCount > 0) {
        if (reqPath[reqCount - 1] != agent.targetRef) {
            if (dtStatusFailed(query_->closestPointOnPoly(reqPath[reqCount - 1], agent.targetPos, reqPos, nullptr)))
                reqCount = 0;
        } else {
            dtVcopy(reqPos, agent.targetPos);
        }
    } else {
        reqCount = 0;
    }
    if (!reqCount) {
        dtVcopy(reqPos, agent.npos);
        reqPath[0] = path[0];
        reqCount = 1;
    }
    agent.corridor.setCorridor(reqPos, reqPath, reqCount);
    agent.boundary.reset();
    agent.cornersDirty = true;
    agent.partial = false;
    if (reqPath[reqCount - 1] == agent.targetRef) {
        agent.targetState = DT_CROWDAGENT_TARGET_VALID;
        agent.targetReplanTime = 0.0f;
    } else {
        agent.targetState = DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE;
    }
}

// The whole path found: joined to the stretch already walked (which ends where the search began).
void Crowd::TakePathResult(CrowdAgent& agent) {
    CatchUpCorridor(agent);
    const dtPolyRef* path = agent.corridor.getPath();
    const int pathCount = agent.corridor.getPathCount();
    float targetPos[3];
    dtVcopy(targetPos, agent.targetPos);
    dtPolyRef* res = pathResult_.data();
    const int maxRes = static_cast<int>(pathResult_.size());
    int resCount = 0;
    const dtStatus status = pathQueue_.getPathResult(agent.targetPathqRef, res, &resCount, maxRes);
    bool valid = !dtStatusFailed(status) && resCount > 0;
    agent.partial = dtStatusDetail(status, DT_PARTIAL_RESULT);
    if (valid && path[pathCount - 1] != res[0]) valid = false;
    if (valid) {
        if (pathCount > 1) {
            if ((pathCount - 1) + resCount > maxRes) resCount = maxRes - (pathCount - 1);
            std::memmove(res + pathCount - 1, res, sizeof(dtPolyRef) * resCount);
            std::memcpy(res, path, sizeof(dtPolyRef) * (pathCount - 1));
            resCount += pathCount - 1;
            // Drop there-and-back steps where the two pieces meet.
            for (int j = 0; j < resCount; ++j)
                if (j - 1 >= 0 && j + 1 < resCount && res[j - 1] == res[j + 1]) {
                    std::memmove(res + (j - 1), res + (j + 1), sizeof(dtPolyRef) * (resCount - (j + 1)));
                    resCount -= 2;
                    j -= 2;
                }
        }
        if (res[resCount - 1] != agent.targetRef) {
            float nearest[3];
            if (dtStatusSucceed(query_->closestPointOnPoly(res[resCount - 1], targetPos, nearest, nullptr)))
                dtVcopy(targetPos, nearest);
            else
                valid = false;
        }
    }
    if (valid) {
        agent.corridor.setCorridor(targetPos, res, resCount);
        agent.boundary.reset();
        agent.cornersDirty = true;
        agent.targetState = DT_CROWDAGENT_TARGET_VALID;
    } else {
        agent.targetState = DT_CROWDAGENT_TARGET_FAILED;
    }
    agent.targetReplanTime = 0.0f;
}

// One agent per update, the one that waited longest, tidies its corridor's polygons.
void Crowd::OptimiseTopology(float dt) {
    CrowdAgent* chosen = nullptr;
    for (int index : active_) {
        CrowdAgent& agent = agents_[index];
        if (agent.state != DT_CROWDAGENT_STATE_WALKING || !HasTarget(agent)) continue;
        if (!(agent.params.updateFlags & DT_CROWD_OPTIMIZE_TOPO)) continue;
        agent.topologyOptTime += dt;
        if (agent.topologyOptTime >= kTopologyPeriod && (!chosen || agent.topologyOptTime > chosen->topologyOptTime))
            chosen = &agent;
    }
    if (!chosen) return;
    CatchUpCorridor(*chosen);
    if (chosen->corridor.optimizePathTopology(query_, &filter_)) chosen->cornersDirty = true;
    chosen->topologyOptTime = 0.0f;
}

void Crowd::FindNeighbours(float dt) {
    gridPoints_.clear();
    gridIndexOf_.clear();
    for (int index : active_) {
        const CrowdAgent& agent = agents_[index];
        gridPoints_.push_back({agent.npos[0], agent.npos[1], agent.npos[2], agent.params.height * 0.5f});
        gridIndexOf_.push_back(index);
    }
    grid_.Build(gridPoints_, std::max(maxAgentRadius_, 0.1f));

    NeighbourGrid::Found found[CrowdAgent::kMaxNeighbours];
    for (size_t i = 0; i < active_.size(); ++i) {
        CrowdAgent& agent = agents_[active_[i]];
        if (agent.state != DT_CROWDAGENT_STATE_WALKING) continue;
        // The walls round it, found again once it has walked a quarter of its range.
        const float refresh = agent.params.collisionQueryRange * 0.25f;
        if (dtVdist2DSqr(agent.npos, agent.boundary.getCenter()) > dtSqr(refresh)) {
            agent.boundary.update(agent.corridor.getFirstPoly(), agent.npos, agent.params.collisionQueryRange, query_,
                                  &filter_);
        }
        // Who its nearest are changes slowly; where they are is read afresh every update.
        agent.neighbourWait -= dt;
        const bool due = agent.neighbourWait <= 0.0f;
        if (due) agent.neighbourWait = std::max(agent.neighbourWait + kNeighbourPeriod, 0.0f);
        if (!due && !membersChanged_) continue;
        agent.nneis = grid_.Nearest(static_cast<int>(i), agent.params.collisionQueryRange, CrowdAgent::kMaxNeighbours,
                                    found);
        for (int n = 0; n < agent.nneis; ++n) agent.neis[n] = gridIndexOf_[found[n].index];
    }
    membersChanged_ = false;
}

void Crowd::RefreshCorners(CrowdAgent& agent) {
    const float step = agent.params.radius * kCornerRefreshRadii;
    const float near = agent.params.radius * kCornerNearRadii;
    bool refresh = agent.cornersDirty || agent.ncorners == 0 ||
                   agent.corridor.getFirstPoly() != agent.cornersFirstPoly ||
                   agent.corridor.getLastPoly() != agent.cornersLastPoly ||
                   agent.corridor.getPathCount() != agent.cornersPathCount ||
                   dtVdistSqr(agent.corridor.getTarget(), agent.cornersTarget) > 1e-8f ||
                   Flat(agent.npos, agent.cornersFrom) > step * step ||
                   Flat(agent.npos, agent.cornerVerts) < near * near;
    if (!refresh) return;
    CatchUpCorridor(agent);
    agent.ncorners = agent.corridor.findCorners(agent.cornerVerts, agent.cornerFlags, agent.cornerPolys,
                                                CrowdAgent::kMaxCorners, query_, &filter_);
    agent.cornersDirty = false;
    dtVcopy(agent.cornersFrom, agent.npos);
    dtVcopy(agent.cornersTarget, agent.corridor.getTarget());
    agent.cornersFirstPoly = agent.corridor.getFirstPoly();
    agent.cornersLastPoly = agent.corridor.getLastPoly();
    agent.cornersPathCount = agent.corridor.getPathCount();
}

void Crowd::SteerAgent(CrowdAgent& agent) const {
    float dvel[3] = {0, 0, 0};
    if (agent.targetState == DT_CROWDAGENT_TARGET_VELOCITY) {
        dtVcopy(dvel, agent.targetPos);
        agent.desiredSpeed = dtVlen(agent.targetPos);
    } else {
        if (agent.params.updateFlags & DT_CROWD_ANTICIPATE_TURNS)
            SmoothSteerDirection(agent, dvel);
        else
            StraightSteerDirection(agent, dvel);
        // Slows down over the last two radii of the path.
        const float slowDownRadius = agent.params.radius * 2.0f;
        const float speedScale = DistanceToGoal(agent, slowDownRadius) / slowDownRadius;
        agent.desiredSpeed = agent.params.maxSpeed;
        dtVscale(dvel, dvel, agent.desiredSpeed * speedScale);
    }

    if (agent.params.updateFlags & DT_CROWD_SEPARATION) {
        const float separationDist = agent.params.collisionQueryRange;
        const float invSeparationDist = 1.0f / separationDist;
        float w = 0.0f;
        float disp[3] = {0, 0, 0};
        for (int j = 0; j < agent.nneis; ++j) {
            const CrowdAgent& other = agents_[agent.neis[j]];
            float diff[3];
            dtVsub(diff, agent.npos, other.npos);
            diff[1] = 0.0f;
            const float distSqr = dtVlenSqr(diff);
            if (distSqr < 0.00001f || distSqr > dtSqr(separationDist)) continue;
            const float dist = std::sqrt(distSqr);
            const float weight = agent.params.separationWeight * (1.0f - dtSqr(dist * invSeparationDist));
            dtVmad(disp, disp, diff, weight / dist);
            w += 1.0f;
        }
        if (w > 0.0001f) {
            dtVmad(dvel, dvel, disp, 1.0f / w);
            const float speedSqr = dtVlenSqr(dvel);
            const float desiredSqr = dtSqr(agent.desiredSpeed);
            if (speedSqr > desiredSqr) dtVscale(dvel, dvel, desiredSqr / speedSqr);
        }
    }
    dtVcopy(agent.dvel, dvel);
}

// A neighbour is in the way when, both keeping their motion, they would come to touch within the
// avoidance horizon; one already touching is in the way only while they close in on each other
// fast (a slow push is the collision pass's and the separation's work).
bool Crowd::OnCollisionCourse(const CrowdAgent& agent, const CrowdAgent& other) const {
    const float px = other.npos[0] - agent.npos[0], pz = other.npos[2] - agent.npos[2];
    const float vx = agent.dvel[0] - other.vel[0], vz = agent.dvel[2] - other.vel[2];
    const float reach = agent.params.radius + other.params.radius;
    const float closing = px * vx + pz * vz;  // > 0 while they draw nearer
    if (closing <= 0.0f) return false;
    const float distanceSquared = px * px + pz * pz;
    if (distanceSquared <= reach * reach)
        return closing > kTouchingClosingSpeed * agent.params.maxSpeed * std::sqrt(distanceSquared);
    const float speedSquared = vx * vx + vz * vz;
    const float t = std::min(closing / speedSquared, avoidanceParams_.horizTime);
    const float cx = px - vx * t, cz = pz - vz * t;
    return cx * cx + cz * cz < reach * reach;
}

// A wall its desired motion runs into within the avoidance horizon.
bool Crowd::WallInTheWay(const CrowdAgent& agent, const float* segment) const {
    if (dtTriArea2D(agent.npos, segment, segment + 3) < 0.0f) return false;  // faces away
    float ahead[3];
    dtVmad(ahead, agent.npos, agent.dvel, avoidanceParams_.horizTime);
    return SegmentsDistanceSquared(agent.npos, ahead, segment, segment + 3) < dtSqr(agent.params.radius);
}

// Samples velocities round the desired one against what is in the way; with nothing in the way
// the agent takes its desired velocity. Sampling is the costly part: an agent samples when
// something first gets in its way, and then keeps the turn that sample made from its desired
// velocity for a tenth of a second of game time before it looks again.
void Crowd::AvoidObstacles(CrowdAgent& agent, int index, float dt) {
    dtVcopy(agent.nvel, agent.dvel);
    if (!(agent.params.updateFlags & DT_CROWD_OBSTACLE_AVOIDANCE)) {
        agent.avoidanceWait = 0.0f;
        return;
    }
    if (agent.avoidanceWait > 0.0f) {
        agent.avoidanceWait -= dt;
        if (agent.avoidanceWait > 0.0f) {
            dtVadd(agent.nvel, agent.dvel, agent.avoidanceTurn);
            const float speedSquared = dtVlenSqr(agent.nvel);
            if (speedSquared > dtSqr(agent.desiredSpeed))
                dtVscale(agent.nvel, agent.nvel, agent.desiredSpeed / std::sqrt(speedSquared));
            return;
        }
    }
    avoidance_->reset();
    int obstacles = 0;
    for (int j = 0; j < agent.nneis; ++j) {
        const CrowdAgent& other = agents_[agent.neis[j]];
        if (!OnCollisionCourse(agent, other)) continue;
        avoidance_->addCircle(other.npos, other.params.radius, other.vel, other.dvel);
        ++obstacles;
    }
    for (int j = 0; j < agent.boundary.getSegmentCount(); ++j) {
        const float* s = agent.boundary.getSegment(j);
        if (!WallInTheWay(agent, s)) continue;
        avoidance_->addSegment(s, s + 3);
        ++obstacles;
    }
    if (obstacles == 0) {
        agent.avoidanceWait = 0.0f;
        return;
    }
    avoidance_->sampleVelocityAdaptive(agent.npos, agent.params.radius, agent.desiredSpeed, agent.vel, agent.dvel,
                                       agent.nvel, &avoidanceParams_, nullptr);
    dtVsub(agent.avoidanceTurn, agent.nvel, agent.dvel);
    // Periods a little apart from agent to agent, so that a crowd that met its obstacles at once
    // does not keep sampling in the same frames.
    const float period = kAvoidancePeriod * (0.75f + 0.5f * static_cast<float>(index % 8) / 8.0f);
    agent.avoidanceWait = std::max(agent.avoidanceWait + period, 0.0f);
}

// Pushes overlapping agents apart, a share of the overlap at a time. Works on compact copies of
// the ground positions and the neighbour lists (the passes read little else), written back at the
// end.
void Crowd::ResolveCollisions() {
    bodies_.resize(static_cast<size_t>(capacity_));
    contacts_.clear();
    for (int index : active_) {
        const CrowdAgent& agent = agents_[index];
        bodies_[index] = {agent.npos[0], agent.npos[2], agent.params.radius};
        if (agent.state != DT_CROWDAGENT_STATE_WALKING) continue;
        Contacts& contacts = contacts_.emplace_back();
        contacts.index = index;
        contacts.count = agent.nneis;
        std::copy(agent.neis, agent.neis + agent.nneis, contacts.neighbours);
        contacts.dvelX = agent.dvel[0];
        contacts.dvelZ = agent.dvel[2];
    }
    for (int iteration = 0; iteration < kCollisionIterations; ++iteration) {
        bool overlaps = false;
        for (Contacts& contacts : contacts_) {
            const int index = contacts.index;
            const Body& body = bodies_[index];
            float dispX = 0.0f, dispZ = 0.0f, w = 0.0f;
            for (int j = 0; j < contacts.count; ++j) {
                const int otherIndex = contacts.neighbours[j];
                const Body& other = bodies_[otherIndex];
                float diffX = body.x - other.x, diffZ = body.z - other.z;
                float dist = diffX * diffX + diffZ * diffZ;
                const float reach = body.radius + other.radius;
                if (dist > reach * reach) continue;
                dist = std::sqrt(dist);
                float pen = reach - dist;
                if (dist < 0.0001f) {
                    // On top of each other: each goes its own way, across its motion.
                    const float sign = index > otherIndex ? -1.0f : 1.0f;
                    diffX = sign * contacts.dvelZ;
                    diffZ = -sign * contacts.dvelX;
                    pen = 0.01f;
                } else {
                    pen = (1.0f / dist) * (pen * 0.5f) * kCollisionResolveFactor;
                }
                dispX += diffX * pen;
                dispZ += diffZ * pen;
                w += 1.0f;
            }
            if (w > 0.0001f) {
                const float iw = 1.0f / w;
                dispX *= iw;
                dispZ *= iw;
                overlaps = true;
            }
            contacts.dispX = dispX;
            contacts.dispZ = dispZ;
        }
        if (!overlaps) break;  // nothing touches: the passes left would move nothing either
        for (const Contacts& contacts : contacts_) {
            Body& body = bodies_[contacts.index];
            body.x += contacts.dispX;
            body.z += contacts.dispZ;
        }
    }
    for (const Contacts& contacts : contacts_) {
        CrowdAgent& agent = agents_[contacts.index];
        agent.npos[0] = bodies_[contacts.index].x;
        agent.npos[2] = bodies_[contacts.index].z;
    }
}

bool Crowd::InsidePolygon(dtPolyRef ref, const float* point) const {
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    query_->getAttachedNavMesh()->getTileAndPolyByRefUnsafe(ref, &tile, &poly);
    if (!tile || !poly || poly->getType() != DT_POLYTYPE_GROUND) return false;
    float verts[DT_VERTS_PER_POLYGON * 3];
    for (int i = 0; i < poly->vertCount; ++i) dtVcopy(&verts[i * 3], &tile->verts[poly->verts[i] * 3]);
    return dtPointInPolygon(point, verts, poly->vertCount);
}

// Most polygons are flat (all their vertices, detail ones included, at one height): their height
// anywhere is that height, which Detour's own look-up also gives there, so it is kept per polygon.
float Crowd::PolygonHeight(dtPolyRef ref, const float* point) {
    const dtNavMesh* mesh = query_->getAttachedNavMesh();
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    mesh->getTileAndPolyByRefUnsafe(ref, &tile, &poly);
    const unsigned int index = static_cast<unsigned int>(poly - tile->polys);
    if (tile == flatTile_ && index < flatHeights_.size() && !std::isnan(flatHeights_[index])) return flatHeights_[index];
    if (tile != flatTile_) {
        flatTile_ = tile;
        flatHeights_.assign(static_cast<size_t>(tile->header->polyCount), std::numeric_limits<float>::quiet_NaN());
        flatKnown_.assign(static_cast<size_t>(tile->header->polyCount), false);
    }
    if (index < flatKnown_.size() && !flatKnown_[index]) {
        flatKnown_[index] = true;
        if (const float flat = FlatHeight(*tile, *poly, index); !std::isnan(flat)) {
            flatHeights_[index] = flat;
            return flat;
        }
    }
    float height = point[1];
    query_->getPolyHeight(ref, point, &height);
    return height;
}

// The height of a polygon whose vertices all share one, or NaN.
float Crowd::FlatHeight(const dtMeshTile& tile, const dtPoly& poly, unsigned int index) {
    const float height = tile.verts[poly.verts[0] * 3 + 1];
    for (int i = 1; i < poly.vertCount; ++i)
        if (tile.verts[poly.verts[i] * 3 + 1] != height) return std::numeric_limits<float>::quiet_NaN();
    if (tile.detailMeshes) {
        const dtPolyDetail& detail = tile.detailMeshes[index];
        for (unsigned int i = 0; i < detail.vertCount; ++i)
            if (tile.detailVerts[(detail.vertBase + i) * 3 + 1] != height) return std::numeric_limits<float>::quiet_NaN();
    }
    return height;
}

// A step that ends inside the agent's own polygon leaves its corridor as it is: the agent takes
// the polygon's height there and the corridor is told where it stands only when it is next read
// (polygons are convex, so the corridor then moves inside this one polygon, as it would have step
// by step). Any other step slides the agent along the mesh through its corridor.
void Crowd::MoveAlongMesh(CrowdAgent& agent) {
    const dtPolyRef first = agent.corridor.getFirstPoly();
    if (first && InsidePolygon(first, agent.npos)) {
        agent.npos[1] = PolygonHeight(first, agent.npos);
        agent.corridorBehind = dtVdistSqr(agent.npos, agent.corridor.getPos()) > 0.0f;
    } else if (dtVdistSqr(agent.npos, agent.corridor.getPos()) > 0.0f) {
        agent.corridor.movePosition(agent.npos, query_, &filter_);
        dtVcopy(agent.npos, agent.corridor.getPos());
        agent.corridorBehind = false;
    }
    if (!HasTarget(agent)) {
        agent.corridor.reset(agent.corridor.getFirstPoly(), agent.npos);
        agent.corridorBehind = false;
        agent.partial = false;
    }
}

void Crowd::CatchUpCorridor(CrowdAgent& agent) {
    if (!agent.corridorBehind) return;
    agent.corridor.movePosition(agent.npos, query_, &filter_);
    agent.corridorBehind = false;
}

}  // namespace engine
