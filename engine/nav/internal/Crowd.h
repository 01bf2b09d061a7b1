#pragma once
// The engine's crowd: agents that follow corridors of polygons on one Detour mesh, steer round
// each other and the mesh's walls, and are kept on the mesh. It is built from Detour's public
// pieces (corridors, local boundaries, the path queue and the avoidance sampler) and does the
// per-frame work only where something changed:
// - neighbours come from a grid that finds the few nearest agents directly, a few times a second;
// - the corners an agent steers by are found again only when its corridor changed, it walked a
//   little way or it nears the next corner;
// - avoidance sampling runs only for an agent that a neighbour or a wall is actually in the way of;
//   every other agent takes its desired velocity.
// All of it is measured in game time and distance walked, so a walk is the same at any frame rate.
#include <DetourNavMeshQuery.h>
#include <DetourObstacleAvoidance.h>
#include <DetourPathQueue.h>

#include <memory>
#include <vector>

#include "engine/nav/internal/CrowdAgent.h"
#include "engine/nav/internal/NeighbourGrid.h"

namespace engine {

class Crowd {
public:
    Crowd();
    ~Crowd();
    Crowd(const Crowd&) = delete;
    Crowd& operator=(const Crowd&) = delete;

    // Room for `capacity` agents no wider than `maxAgentRadius` on `mesh`; false when Detour's
    // pieces could not be made.
    bool Init(int capacity, float maxAgentRadius, dtNavMesh* mesh);
    void SetAvoidanceParams(const dtObstacleAvoidanceParams& params) { avoidanceParams_ = params; }

    // The new agent's index, placed on the mesh nearest to `pos`, or -1 when the crowd is full.
    int AddAgent(const float* pos, const dtCrowdAgentParams& params);
    void RemoveAgent(int index);
    void UpdateAgentParameters(int index, const dtCrowdAgentParams& params);

    const CrowdAgent* Agent(int index) const { return &agents_[index]; }
    CrowdAgent* EditableAgent(int index) { return &agents_[index]; }
    int Capacity() const { return capacity_; }
    dtNavMeshQuery* Query() const { return query_; }
    const dtQueryFilter& Filter() const { return filter_; }

    // Plans a path to `pos` on polygon `ref` (over the next updates, a few agents at a time).
    bool RequestMoveTarget(int index, dtPolyRef ref, const float* pos);
    // Walks at `vel` with no path.
    bool RequestMoveVelocity(int index, const float* vel);
    // Tells the agent's corridor where the agent stands before the corridor is read or changed
    // from outside (the crowd moves the two together only when the agent leaves its polygon).
    void CatchUpCorridor(CrowdAgent& agent);

    void Update(float dt);

private:
    void CheckPathValidity(float dt);
    void UpdateMoveRequests();
    void PlanQuickly(CrowdAgent& agent);
    void TakePathResult(CrowdAgent& agent);
    void OptimiseTopology(float dt);
    void FindNeighbours(float dt);
    void RefreshCorners(CrowdAgent& agent);
    void SteerAgent(CrowdAgent& agent) const;
    void AvoidObstacles(CrowdAgent& agent, int index, float dt);
    bool OnCollisionCourse(const CrowdAgent& agent, const CrowdAgent& other) const;
    bool WallInTheWay(const CrowdAgent& agent, const float* segment) const;
    void ResolveCollisions();
    void MoveAlongMesh(CrowdAgent& agent);
    bool InsidePolygon(dtPolyRef ref, const float* point) const;
    float PolygonHeight(dtPolyRef ref, const float* point);
    static float FlatHeight(const dtMeshTile& tile, const dtPoly& poly, unsigned int index);
    void Replan(int index);
    static void SetTarget(CrowdAgent& agent, dtPolyRef ref, const float* posOrVelocity, unsigned char state);

    std::unique_ptr<CrowdAgent[]> agents_;
    std::vector<int> active_;  // indices of the active agents, this update
    int capacity_ = 0;
    float maxAgentRadius_ = 0.0f;
    float placementHalfExtents_[3] = {};
    dtNavMeshQuery* query_ = nullptr;
    dtQueryFilter filter_;
    dtPathQueue pathQueue_;
    dtObstacleAvoidanceQuery* avoidance_ = nullptr;
    dtObstacleAvoidanceParams avoidanceParams_{};
    NeighbourGrid grid_;
    bool membersChanged_ = false;  // agents came or went: everyone looks for neighbours again
    std::vector<NeighbourGrid::Point> gridPoints_;
    std::vector<int> gridIndexOf_;  // crowd index of each grid point
    std::vector<dtPolyRef> pathResult_;
    // For the collision passes: ground positions by crowd index, and the walking agents' lists.
    struct Body {
        float x, z, radius;
    };
    struct Contacts {
        int index = -1;
        int count = 0;
        int neighbours[CrowdAgent::kMaxNeighbours] = {};
        float dvelX = 0.0f, dvelZ = 0.0f;
        float dispX = 0.0f, dispZ = 0.0f;
    };
    std::vector<Body> bodies_;
    std::vector<Contacts> contacts_;
    const dtMeshTile* flatTile_ = nullptr;  // the tile whose polygons' flat heights are kept
    std::vector<float> flatHeights_;        // by polygon; NaN where not flat or not yet known
    std::vector<bool> flatKnown_;
};

}  // namespace engine
