/*
 * Gives a map its navigation mesh and hands that mesh to the navigation system. Both Build
 * overloads end in Finish, which hashes geometry and settings into a fingerprint and looks for a
 * mesh in order of cost: one kept in memory, one baked to a file, then a fresh build. A mesh found
 * on any of these routes goes through Take, which stores it, and then Offer, which passes it on if
 * the surface is live. A failed build clears the old mesh and withdraws the surface.
 */
#include "engine/nav/NavMeshSurface.h"

#include <chrono>
#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Serialization.h"
#include "engine/io/Resources.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavMeshData.h"
#include "engine/nav/NavMeshFile.h"
#include "engine/nav/NavigationSystem.h"

namespace engine {

namespace {

// Null when the component has no node, scene or engine. Callers go on without a system: a mesh can
// still be built, but it is neither kept nor offered.
NavigationSystem* SystemOf(const Component& component) {
    Scene* scene = component.GetNode() ? component.GetNode()->GetScene() : nullptr;
    Engine* engine = scene ? scene->GetEngine() : nullptr;
    return engine ? &engine->GetSystem<NavigationSystem>() : nullptr;
}

Resources* ResourcesOf(const Component& component) {
    Scene* scene = component.GetNode() ? component.GetNode()->GetScene() : nullptr;
    Engine* engine = scene ? scene->GetEngine() : nullptr;
    return engine ? engine->FindSystem<Resources>() : nullptr;
}

double MillisecondsSince(std::chrono::steady_clock::time_point started) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
}

std::string Milliseconds(double ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", ms);
    return text;
}

}  // namespace

uint64_t NavMeshSurface::Fingerprint(const NavGeometry& geometry) const {
    // The settings are plain numbers: their bytes join the geometry's hash.
    uint64_t hash = geometry.Fingerprint();
    const auto* bytes = reinterpret_cast<const unsigned char*>(&settings);
    // Each byte is mixed in by xor and a wrapping multiply, so both value and position count.
    // Changing any setting gives another fingerprint, and with it another kept entry and baked
    // path.
    for (size_t i = 0; i < sizeof settings; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
    return hash;
}

NavGeometryCollector::Result NavMeshSurface::CollectGeometry() const {
    return NavGeometryCollector::Collect(*GetNode(), walkableLayer, obstacleLayers);
}

bool NavMeshSurface::Build() {
    auto started = std::chrono::steady_clock::now();
    NavGeometryCollector::Result collected = CollectGeometry();
    double collectMs = MillisecondsSince(started);
    if (!collected.error.empty()) {
        // A failed collect does not leave the earlier mesh in play: the surface is withdrawn as
        // well.
        Clear();
        lastError_ = collected.error;
        lastBuildMilliseconds_ = collectMs;
        Log::Error("NavMeshSurface on '" + GetNode()->Name() + "': " + lastError_);
        return false;
    }
    return Finish(collected.geometry, collectMs);
}

bool NavMeshSurface::Build(const NavGeometry& geometry) { return Finish(geometry, 0.0); }

bool NavMeshSurface::Finish(const NavGeometry& geometry, double collectMilliseconds) {
    NavigationSystem* system = SystemOf(*this);
    const std::string& name = GetNode()->Name();
    uint64_t fingerprint = Fingerprint(geometry);
    // Without a system there is nothing kept, and the search goes on to the baked file.
    if (std::shared_ptr<NavMeshData> kept = system ? system->KeptMesh(fingerprint) : nullptr) {
        lastBuildMilliseconds_ = collectMilliseconds;
        Take(std::move(kept), Origin::Kept, fingerprint);
        Log::Info("navmesh reused for '" + name + "'");
        Offer();
        return true;
    }
    // Started before the baked lookup, so the time reported for a fresh build includes the lookup
    // that found nothing.
    auto started = std::chrono::steady_clock::now();
    if (std::shared_ptr<NavMeshData> baked = LoadBaked(fingerprint)) {
        lastBuildMilliseconds_ = collectMilliseconds + MillisecondsSince(started);
        if (system) system->KeepMesh(fingerprint, baked);
        // Read before the move below, which leaves `baked` empty.
        const int polygons = baked->PolygonCount();
        Take(std::move(baked), Origin::Baked, fingerprint);
        Log::Info("navmesh loaded in " + Milliseconds(lastBuildMilliseconds_) + " ms for '" + name + "' (" +
                  std::to_string(polygons) + " polygons, baked)");
        Offer();
        return true;
    }
    NavMeshBuilder::Result built = NavMeshBuilder::Build(geometry, settings);
    lastBuildMilliseconds_ = collectMilliseconds + MillisecondsSince(started);
    if (!built.Ok()) {
        Clear();
        lastError_ = built.error;
        // The layer is named only when a filter was set and the geometry holds nothing walkable;
        // for other failures it would mislead.
        if (!walkableLayer.empty() && !geometry.HasWalkable())
            lastError_ += " on layer \"" + walkableLayer + "\"";
        Log::Error("NavMeshSurface on '" + name + "': navmesh not built: " + lastError_);
        return false;
    }
    if (system) system->KeepMesh(fingerprint, built.mesh);
    Take(std::move(built.mesh), Origin::Built, fingerprint);
    Log::Info("navmesh built in " + Milliseconds(lastBuildMilliseconds_) + " ms for '" + name + "' (" +
              std::to_string(built.polygons) + " polygons)");
    Offer();
    return true;
}

// A missing file is the usual case (a map made or changed since the last bake); a bad one is
// reported and the mesh is built as if there were none.
std::shared_ptr<NavMeshData> NavMeshSurface::LoadBaked(uint64_t fingerprint) const {
    Resources* resources = ResourcesOf(*this);
    // Null means "no baked mesh" to Finish, which then builds one.
    if (!resources) return nullptr;
    const std::string path = NavMeshFile::PathFor(fingerprint);
    NavMeshFile::Result read = NavMeshFile::Read(resources->Root() / path, fingerprint, settings);
    if (read.status == NavMeshFile::Status::Bad)
        Log::Error(resources->RootName() + "/" + path + ": " + read.error + "; building the navigation mesh of '" +
                   GetNode()->Name() + "' instead");
    return read.mesh;
}

// Stores the mesh and forgets the last error, but tells the system nothing; Finish follows it with
// Offer.
void NavMeshSurface::Take(std::shared_ptr<NavMeshData> mesh, Origin origin, uint64_t fingerprint) {
    lastError_.clear();
    mesh_ = std::move(mesh);
    origin_ = origin;
    fingerprint_ = fingerprint;
}

void NavMeshSurface::Offer() {
    // A surface built while disabled or not yet awake just holds its mesh. With `buildOnEnable`
    // off, OnEnable offers it later.
    if (!IsActiveAndEnabled() || !Awoken()) return;
    if (NavigationSystem* system = SystemOf(*this)) system->SetSurfaceMesh(*this, mesh_);
}

// `origin_` keeps its old value here; MeshOrigin reports None because it checks `mesh_` first.
void NavMeshSurface::Clear() {
    mesh_.reset();
    if (NavigationSystem* system = SystemOf(*this)) system->RemoveSurface(*this);
}

void NavMeshSurface::OnEnable() {
    if (buildOnEnable)
        Build();
    else if (mesh_)
        Offer();
}

// Withdraws the mesh from the system but holds on to it, so that OnEnable can offer it again
// without a build.
void NavMeshSurface::OnDisable() {
    if (NavigationSystem* system = SystemOf(*this)) system->RemoveSurface(*this);
}

// Releases this surface's share; the mesh lives on while the system still keeps it.
void NavMeshSurface::OnDestroy() { mesh_.reset(); }

KUJI_REGISTER_COMPONENT(NavMeshSurface) {
    type.Base<Component>()
        .Field("walkableLayer", &NavMeshSurface::walkableLayer)
        .Field("obstacleLayers", &NavMeshSurface::obstacleLayers)
        .Field("settings", &NavMeshSurface::settings)
        .Field("buildOnEnable", &NavMeshSurface::buildOnEnable)
        .OperationFn("Build", [](NavMeshSurface& surface, const OperationArg&) { surface.Build(); });
}

}  // namespace engine
