#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/nav/NavPath.h"

namespace engine {

class Engine;
class NavMeshAgent;
class NavMeshData;
class NavMeshSurface;

// The navigation of one engine: the active navigation mesh, queries on it, and the crowd of
// agents that walk on it. Agents move in the navigation step of the frame, after the per-frame
// scripts, by the frame's game time (a time scale of 0 freezes them).
//
// One mesh is active at a time: the one most recently built by a live surface. When it goes, the
// previous surface's mesh (if still live) takes over. Agents are put back on the new mesh where
// they stand and lose their paths.
class NavigationSystem : public EngineSystem {
public:
    explicit NavigationSystem(Engine& engine);
    ~NavigationSystem() override;

    void Navigation(float dt) override;

    // The active mesh, or null.
    const NavMeshData* ActiveMesh() const;
    bool HasMesh() const { return ActiveMesh() != nullptr; }

    // Queries on the active mesh (none / invalid without a mesh).
    std::optional<Vec3> SamplePosition(const Vec3& point, float maxDistance) const;
    NavPath CalculatePath(const Vec3& from, const Vec3& to) const;
    bool CalculatePath(const Vec3& from, const Vec3& to, NavPath& path) const;

    // Meshes kept by the fingerprint of what they were built from, so that the next load of a map
    // reuses its mesh instead of building it again.
    std::shared_ptr<NavMeshData> KeptMesh(uint64_t fingerprint) const;
    void KeepMesh(uint64_t fingerprint, std::shared_ptr<NavMeshData> mesh);
    size_t KeptMeshCount() const { return kept_.size(); }

    // Agents currently joined (enabled and active).
    size_t AgentCount() const { return agents_.size(); }

private:
    friend class NavMeshAgent;
    friend class NavMeshSurface;
    struct Crowd;
    struct SurfaceMesh {
        Ref<NavMeshSurface> surface;
        std::shared_ptr<NavMeshData> mesh;
    };

    // Surfaces offer and withdraw their meshes.
    void SetSurfaceMesh(NavMeshSurface& surface, std::shared_ptr<NavMeshData> mesh);
    void RemoveSurface(NavMeshSurface& surface);

    // Agent side, called by NavMeshAgent.
    void AddAgent(NavMeshAgent& agent);
    void RemoveAgent(NavMeshAgent& agent);
    bool SetAgentDestination(NavMeshAgent& agent, const Vec3& target);
    bool SetAgentPath(NavMeshAgent& agent, const NavPath& path);
    void ResetAgentPath(NavMeshAgent& agent);
    bool WarpAgent(NavMeshAgent& agent, const Vec3& position);
    Vec3 AgentVelocity(const NavMeshAgent& agent) const;
    float AgentRemainingDistance(const NavMeshAgent& agent) const;
    bool AgentOnMesh(const NavMeshAgent& agent) const;
    bool AgentPathPending(const NavMeshAgent& agent) const;
    NavPathStatus AgentPathStatus(const NavMeshAgent& agent) const;

    void ActivateTopMesh();
    void RebuildCrowd(int capacity, float maxRadius);
    bool Place(NavMeshAgent& agent, const Vec3& position);
    void Unplace(NavMeshAgent& agent);
    void StopAgent(NavMeshAgent& agent, bool hard);
    void PrepareAgent(NavMeshAgent& agent, float dt);
    void ApplyAgent(NavMeshAgent& agent, float dt);
    bool ProjectTarget(const Vec3& target, uint64_t& ref, Vec3& projected);

    std::vector<std::pair<uint64_t, std::shared_ptr<NavMeshData>>> kept_;  // oldest first
    std::vector<SurfaceMesh> meshes_;       // the top one is active
    std::shared_ptr<NavMeshData> active_;
    std::unique_ptr<Crowd> crowd_;
    std::vector<Ref<NavMeshAgent>> agents_;
    // The last target projected onto the mesh: agents chasing one point share the work.
    struct Projection {
        Vec3 point{0.0f};
        Vec3 projected{0.0f};
        uint64_t ref = 0;
        uint64_t meshId = 0;
    } lastProjection_;
};

}  // namespace engine
