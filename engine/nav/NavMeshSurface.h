#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/nav/NavBuildSettings.h"
#include "engine/nav/NavGeometry.h"
#include "engine/nav/NavGeometryCollector.h"

namespace engine {

class NavMeshData;

// Builds the navigation mesh of its subtree (a map) and makes it the active mesh while it is
// enabled and active. The ground is every solid collider of the subtree on `walkableLayer`;
// colliders on `obstacleLayers` only block. Builds when enabled (unless `buildOnEnable` is off)
// or on Build(); the mesh is dropped when the surface is disabled or destroyed. The build time
// goes to the log. A mesh built from the same colliders and settings before (an earlier load of
// the same map) is reused from the navigation system instead of built again; failing that, a mesh
// baked ahead for them is read from the resource root (NavMeshFile) instead of built.
class NavMeshSurface : public Component {
public:
    enum class Origin { None, Built, Baked, Kept };

    std::string walkableLayer;                // empty: colliders on every layer are ground
    std::vector<std::string> obstacleLayers;
    NavBuildSettings settings;
    bool buildOnEnable = true;

    // Builds from the colliders of the subtree; false (with LastError) when nothing walkable came out.
    bool Build();
    // Builds from given geometry instead of colliders.
    bool Build(const NavGeometry& geometry);
    // Drops the mesh.
    void Clear();

    // The colliders of the subtree as Build() gathers them.
    NavGeometryCollector::Result CollectGeometry() const;
    // What a mesh of `geometry` with these settings is kept and baked under.
    uint64_t Fingerprint(const NavGeometry& geometry) const;

    const std::shared_ptr<NavMeshData>& Mesh() const { return mesh_; }
    // Where the mesh came from, and the fingerprint it is kept under.
    Origin MeshOrigin() const { return mesh_ ? origin_ : Origin::None; }
    uint64_t MeshFingerprint() const { return fingerprint_; }
    double LastBuildMilliseconds() const { return lastBuildMilliseconds_; }
    const std::string& LastError() const { return lastError_; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    bool Finish(const NavGeometry& geometry, double collectMilliseconds);
    std::shared_ptr<NavMeshData> LoadBaked(uint64_t fingerprint) const;
    void Take(std::shared_ptr<NavMeshData> mesh, Origin origin, uint64_t fingerprint);
    void Offer();

    std::shared_ptr<NavMeshData> mesh_;
    Origin origin_ = Origin::None;
    uint64_t fingerprint_ = 0;
    double lastBuildMilliseconds_ = 0.0;
    std::string lastError_;
};

}  // namespace engine
