#include "engine/nav/NavMeshSurface.h"

#include <chrono>
#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Serialization.h"
#include "engine/nav/NavGeometryCollector.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavMeshData.h"
#include "engine/nav/NavigationSystem.h"

namespace engine {

namespace {

NavigationSystem* SystemOf(const Component& component) {
    Scene* scene = component.GetNode() ? component.GetNode()->GetScene() : nullptr;
    Engine* engine = scene ? scene->GetEngine() : nullptr;
    return engine ? &engine->GetSystem<NavigationSystem>() : nullptr;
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
    for (size_t i = 0; i < sizeof settings; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
    return hash;
}

bool NavMeshSurface::Build() {
    auto started = std::chrono::steady_clock::now();
    NavGeometryCollector::Result collected = NavGeometryCollector::Collect(*GetNode(), walkableLayer, obstacleLayers);
    double collectMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    if (!collected.error.empty()) {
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
    uint64_t fingerprint = Fingerprint(geometry);
    if (std::shared_ptr<NavMeshData> kept = system ? system->KeptMesh(fingerprint) : nullptr) {
        lastError_.clear();
        lastBuildMilliseconds_ = collectMilliseconds;
        mesh_ = std::move(kept);
        Log::Info("navmesh reused for '" + GetNode()->Name() + "'");
        Offer();
        return true;
    }
    NavMeshBuilder::Result built = NavMeshBuilder::Build(geometry, settings);
    lastBuildMilliseconds_ = collectMilliseconds + built.milliseconds;
    const std::string& name = GetNode()->Name();
    if (!built.Ok()) {
        Clear();
        lastError_ = built.error;
        if (!walkableLayer.empty() && !geometry.HasWalkable())
            lastError_ += " on layer \"" + walkableLayer + "\"";
        Log::Error("NavMeshSurface on '" + name + "': navmesh not built: " + lastError_);
        return false;
    }
    lastError_.clear();
    mesh_ = std::move(built.mesh);
    if (system) system->KeepMesh(fingerprint, mesh_);
    Log::Info("navmesh built in " + Milliseconds(lastBuildMilliseconds_) + " ms for '" + name + "' (" +
              std::to_string(built.polygons) + " polygons)");
    Offer();
    return true;
}

void NavMeshSurface::Offer() {
    if (!IsActiveAndEnabled() || !Awoken()) return;
    if (NavigationSystem* system = SystemOf(*this)) system->SetSurfaceMesh(*this, mesh_);
}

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

void NavMeshSurface::OnDisable() {
    if (NavigationSystem* system = SystemOf(*this)) system->RemoveSurface(*this);
}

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
