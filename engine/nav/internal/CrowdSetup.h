#pragma once
// How the engine sets up Detour crowds and their agents. Shared with the benchmark that measures
// the engine against a bare crowd, so that both run the same simulation.
#include <DetourCommon.h>
#include <DetourCrowd.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::crowd_setup {

inline constexpr int kInitialCapacity = 32;
inline constexpr float kMinMaxRadius = 0.5f;

inline void ConfigureAvoidance(dtCrowd& crowd) {
    dtObstacleAvoidanceParams params = *crowd.getObstacleAvoidanceParams(0);
    params.velBias = 0.5f;
    params.adaptiveDivs = 7;
    params.adaptiveRings = 2;
    params.adaptiveDepth = 3;
    crowd.setObstacleAvoidanceParams(0, &params);
}

inline dtCrowdAgentParams AgentParams(float radius, float height, float speed, float acceleration) {
    dtCrowdAgentParams p{};
    p.radius = std::max(radius, 0.01f);
    p.height = std::max(height, 0.01f);
    p.maxAcceleration = std::max(acceleration, 0.0f);
    p.maxSpeed = std::max(speed, 0.0f);
    p.collisionQueryRange = p.radius * 12.0f;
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

// Retargets crowd agent `index`: slides the end of its path when it has one and the target is
// near; keeps a search under way that already heads for the target's polygon; otherwise asks for
// a new plan.
inline void Retarget(dtCrowd& crowd, dtNavMeshQuery& query, const dtQueryFilter& filter, int index, dtPolyRef ref,
                     const float* target) {
    dtCrowdAgent* agent = crowd.getEditableAgent(index);
    const bool searching = agent->targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
                           agent->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
                           agent->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
    if (searching && agent->targetRef == ref) {
        dtVcopy(agent->targetPos, target);  // read again when the search ends
        return;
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
                return;
            }
        }
    }
    crowd.requestMoveTarget(index, ref, target);
}

// Distance along the visible corners to the end of the path; infinite while the end is out of sight.
inline float DistanceToPathEnd(const dtCrowdAgent& agent) {
    if (agent.ncorners == 0) return dtVdist(agent.npos, agent.corridor.getTarget());
    if (!(agent.cornerFlags[agent.ncorners - 1] & DT_STRAIGHTPATH_END)) return std::numeric_limits<float>::infinity();
    float distance = dtVdist(agent.npos, &agent.cornerVerts[0]);
    for (int i = 1; i < agent.ncorners; ++i) distance += dtVdist(&agent.cornerVerts[(i - 1) * 3], &agent.cornerVerts[i * 3]);
    return distance;
}

// Avoidance keeps an agent from touching the mesh's edge, and path ends often lie on it (partial
// paths, destinations off the mesh): within two radii of the end, an agent heads straight for it.
// `approaching` holds the agent's current choice; returns true when it changed.
inline bool UpdateFinalApproach(dtCrowdAgent& agent, bool following, bool& approaching) {
    bool near = following && agent.targetState == DT_CROWDAGENT_TARGET_VALID &&
                DistanceToPathEnd(agent) < agent.params.radius * 2.0f;
    if (near == approaching) return false;
    if (near)
        agent.params.updateFlags &= ~DT_CROWD_OBSTACLE_AVOIDANCE;
    else
        agent.params.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
    approaching = near;
    return true;
}

}  // namespace engine::crowd_setup
