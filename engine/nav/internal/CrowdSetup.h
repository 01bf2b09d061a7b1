#pragma once
// How the engine sets up its crowd and its agents. Shared with the benchmark that measures the
// engine against a bare Detour crowd, so that both run the same steering: the helpers below take
// either crowd's agents (their fields have the same names).
#include <DetourCommon.h>
#include <DetourCrowd.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::crowd_setup {

inline constexpr int kInitialCapacity = 32;
// The crowd is made for agents at least this wide: its neighbour grid has cells this wide, and it
// places agents on the mesh within twice this reach.
inline constexpr float kMinMaxRadius = 1.0f;

// Detour's usual weights, with 5 directions on 2 rings refined once: 22 velocities tried per agent
// and sampling. The count of directions must be odd: for an even one Detour's adaptive pattern
// leaves one velocity per ring unset, and agents then steer by whatever the stack held.
inline constexpr int kAvoidanceDirections = 5;
static_assert(kAvoidanceDirections % 2 == 1, "an even count leaves a sample unset");

inline dtObstacleAvoidanceParams AvoidanceParams() {
    dtObstacleAvoidanceParams params{};
    params.velBias = 0.5f;
    params.weightDesVel = 2.0f;
    params.weightCurVel = 0.75f;
    params.weightSide = 0.75f;
    params.weightToi = 2.5f;
    params.horizTime = 2.5f;
    params.gridSize = 33;
    params.adaptiveDivs = kAvoidanceDirections;
    params.adaptiveRings = 2;
    params.adaptiveDepth = 2;
    return params;
}

inline void ConfigureAvoidance(dtCrowd& crowd) {
    const dtObstacleAvoidanceParams params = AvoidanceParams();
    crowd.setObstacleAvoidanceParams(0, &params);
}

inline dtCrowdAgentParams AgentParams(float radius, float height, float speed, float acceleration) {
    dtCrowdAgentParams p{};
    p.radius = std::max(radius, 0.01f);
    p.height = std::max(height, 0.01f);
    p.maxAcceleration = std::max(acceleration, 0.0f);
    p.maxSpeed = std::max(speed, 0.0f);
    p.collisionQueryRange = p.radius * 8.0f;  // neighbours and walls looked for out to 8 radii
    p.pathOptimizationRange = p.radius * 30.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION |
                    DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    p.obstacleAvoidanceType = 0;
    p.queryFilterType = 0;
    p.separationWeight = 2.0f;
    p.userData = nullptr;
    return p;
}

// A new target close to the current one slides the end of a known path instead of planning anew.
inline constexpr float kSlideTargetDistance = 2.0f;

// Retargets a crowd agent: slides the end of its path when it has one and the target is near;
// keeps a search under way that already heads for the target's polygon; otherwise asks for a new
// plan through `request()`.
template <class Agent, class Request>
inline bool Retarget(Agent* agent, dtNavMeshQuery& query, const dtQueryFilter& filter, dtPolyRef ref,
                     const float* target, Request request) {
    const bool searching = agent->targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
                           agent->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
                           agent->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
    if (searching && agent->targetRef == ref) {
        dtVcopy(agent->targetPos, target);  // read again when the search ends
        return false;
    }
    if (agent->targetState == DT_CROWDAGENT_TARGET_VALID) {
        float dx = agent->targetPos[0] - target[0], dz = agent->targetPos[2] - target[2];
        if (dx * dx + dz * dz <= kSlideTargetDistance * kSlideTargetDistance &&
            agent->corridor.moveTargetPosition(target, &query, &filter)) {
            const float* reached = agent->corridor.getTarget();
            float ex = reached[0] - target[0], ey = reached[1] - target[1], ez = reached[2] - target[2];
            if (ex * ex + ey * ey + ez * ez < 1e-4f) {
                agent->targetRef = agent->corridor.getLastPoly();
                dtVcopy(agent->targetPos, target);
                return true;
            }
        }
    }
    request();
    return true;
}

// Distance along the visible corners to the end of the path; infinite while the end is out of sight.
template <class Agent>
inline float DistanceToPathEnd(const Agent& agent) {
    if (agent.ncorners == 0) return dtVdist(agent.npos, agent.corridor.getTarget());
    if (!(agent.cornerFlags[agent.ncorners - 1] & DT_STRAIGHTPATH_END)) return std::numeric_limits<float>::infinity();
    float distance = dtVdist(agent.npos, &agent.cornerVerts[0]);
    for (int i = 1; i < agent.ncorners; ++i) distance += dtVdist(&agent.cornerVerts[(i - 1) * 3], &agent.cornerVerts[i * 3]);
    return distance;
}

// What an agent's steering remembers between frames.
struct Steering {
    bool approaching = false;    // near the end of its path: heads straight for it
    float visibilityWait = 0.0f;  // game time until it next looks for a shortcut
};

// Looking for a shortcut past the next corner is a ray cast; a few times a second is enough.
inline constexpr float kVisibilityPeriod = 0.25f;

// Spreads the agents' shortcut looks over the period, so that a crowd made at once does not look
// all in the same frame.
inline float FirstVisibilityWait(int index) {
    constexpr int kPhases = 16;
    return kVisibilityPeriod * static_cast<float>(index % kPhases) / static_cast<float>(kPhases);
}

// Avoidance keeps an agent from touching the mesh's edge, and path ends often lie on it (partial
// paths, destinations off the mesh): within two radii of the end, an agent heads straight for it.
// Avoidance also runs only when there is something to avoid: another agent or a wall within the
// agent's query range when the crowd last looked (its neighbours and walls are found each update
// out to the whole range, well before they can be reached).
template <class Agent>
inline void UpdateSteering(Agent& agent, bool following, Steering& steering, float dt) {
    steering.approaching = following && agent.targetState == DT_CROWDAGENT_TARGET_VALID &&
                           DistanceToPathEnd(agent) < agent.params.radius * 2.0f;
    const bool crowded = agent.nneis > 0 || agent.boundary.getSegmentCount() > 0;
    if (!steering.approaching && crowded)
        agent.params.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
    else
        agent.params.updateFlags &= ~DT_CROWD_OBSTACLE_AVOIDANCE;

    steering.visibilityWait -= dt;
    if (steering.visibilityWait <= 0.0f) {
        agent.params.updateFlags |= DT_CROWD_OPTIMIZE_VIS;
        steering.visibilityWait = std::max(steering.visibilityWait + kVisibilityPeriod, 0.0f);
    } else {
        agent.params.updateFlags &= ~DT_CROWD_OPTIMIZE_VIS;
    }
}

}  // namespace engine::crowd_setup
