#pragma once
// How the engine sets up Detour crowds and their agents. Shared with the benchmark that measures
// the engine against a bare crowd, so that both run the same simulation.
#include <DetourCommon.h>
#include <DetourCrowd.h>

#include <algorithm>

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
// near, otherwise asks for a new plan.
inline void Retarget(dtCrowd& crowd, dtNavMeshQuery& query, const dtQueryFilter& filter, int index, dtPolyRef ref,
                     const float* target) {
    dtCrowdAgent* agent = crowd.getEditableAgent(index);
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

}  // namespace engine::crowd_setup
