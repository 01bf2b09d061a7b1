// 200 agents chasing a moving target on a 100 x 100 map with obstacles: the engine's frame
// against Detour's own crowd (a bare dtCrowd, not the engine's) running the same agents with the
// same agent set-up and steering flags, and the build time of the map's mesh. The engine steps
// its own crowd, so the ratio says what a whole engine frame costs next to Detour's crowd update
// alone. The last line printed is "ratio: X" (engine frame / bare Detour crowd update; goal at
// most 1.5).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Script.h"
#include "engine/core/Serialization.h"
#include "engine/core/Time.h"
#include "engine/math/Random.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavMeshData.h"
#include "engine/nav/NavMeshFile.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/NavigationSystem.h"
#include "engine/nav/internal/CrowdSetup.h"
#include "engine/nav/internal/NavMeshDataImpl.h"
#include "engine/physics/BoxCollider.h"
#include "engine/core/Layers.h"

namespace bench {

using engine::Node;
using engine::Vec3;

constexpr int kAgents = 200;
constexpr int kFrames = 600;        // 10 s of game time per run
constexpr int kRefreshPeriod = 10;  // each agent re-aims every 10 frames, staggered
constexpr float kDt = 1.0f / 60.0f;
constexpr float kSpeed = 3.5f, kAcceleration = 8.0f, kRadius = 0.5f, kHeight = 2.0f;

// Where the target is at game time t: a circle of radius 25 round the middle, at 2.5 units/s.
Vec3 TargetAt(double t) {
    const double w = 0.1;
    return Vec3(25.0f * static_cast<float>(std::cos(w * t)), 0.0f, 25.0f * static_cast<float>(std::sin(w * t)));
}

bool Due(int agent, uint64_t frame) { return (frame + agent) % kRefreshPeriod == 0; }

// The map: a 100 x 100 floor with 60 boxes of 1 to 6 units a side standing on it.
std::unique_ptr<Node> MakeMap() {
    engine::Layers::LoadText(R"({"layers": ["Default", "Ground", "Walls"]})", "bench layers");
    auto map = Node::CreateDetached("BenchMap");
    auto* surface = map->AddComponent<engine::NavMeshSurface>();
    surface->walkableLayer = "Ground";
    surface->obstacleLayers = {"Walls"};
    auto addBox = [&](const char* name, const char* layer, Vec3 center, Vec3 size) {
        auto box = Node::CreateDetached(name);
        box->SetLayer(engine::Layers::NameToLayer(layer));
        box->SetLocalPosition(center);
        box->AddComponent<engine::BoxCollider>()->SetSize(size);
        map->AdoptChild(std::move(box));
    };
    addBox("Floor", "Ground", {0, -0.5f, 0}, {100, 1, 100});
    engine::Random::Seed(7);
    for (int i = 0; i < 60; ++i) {
        Vec3 center(engine::Random::Range(-45.0f, 45.0f), 1.0f, engine::Random::Range(-45.0f, 45.0f));
        Vec3 size(engine::Random::Range(1.0f, 6.0f), 2.0f, engine::Random::Range(1.0f, 6.0f));
        addBox("Crate", "Walls", center, size);
    }
    return map;
}

// Agent start points, the same for both runs.
std::vector<Vec3> StartPoints(const engine::NavMeshData& mesh) {
    std::vector<Vec3> points;
    engine::Random::Seed(11);
    while (static_cast<int>(points.size()) < kAgents) {
        Vec3 p(engine::Random::Range(-48.0f, 48.0f), 0.0f, engine::Random::Range(-48.0f, 48.0f));
        if (auto on = mesh.SamplePosition(p, 0.5f)) points.push_back(*on);
    }
    return points;
}

// Moves the target and re-aims the agents that are due.
class Chase : public engine::Script {
public:
    std::vector<engine::NavMeshAgent*> agents;
    void Update() override {
        Vec3 target = TargetAt(engine::Time::GameTime());
        GetNode()->SetPosition(target);
        uint64_t frame = engine::Time::FrameCount();
        for (int i = 0; i < static_cast<int>(agents.size()); ++i)
            if (Due(i, frame)) agents[i]->SetDestination(target);
    }
};
KUJI_REGISTER_COMPONENT(Chase) { type.Base<engine::Script>(); }

static void EngineFrame(benchmark::State& state) {
    engine::Log::SetEcho(false);
    engine::Engine engine;
    auto map = MakeMap();
    engine.GetScene().Instantiate(*map);
    const engine::NavMeshData* mesh = engine.GetSystem<engine::NavigationSystem>().ActiveMesh();
    if (!mesh) {
        state.SkipWithError("the map's mesh did not build");
        return;
    }
    Node* target = engine.GetScene().CreateNode("Target");
    auto* chase = target->AddComponent<Chase>();
    for (const Vec3& p : StartPoints(*mesh)) {
        Node* node = engine.GetScene().CreateNode("Agent");
        node->SetPosition(p);
        auto* agent = node->AddComponent<engine::NavMeshAgent>();
        agent->speed = kSpeed;
        agent->acceleration = kAcceleration;
        agent->radius = kRadius;
        agent->height = kHeight;
        chase->agents.push_back(agent);
    }
    for (auto _ : state) engine.Step(kDt);
    state.counters["agents"] = kAgents;
}
BENCHMARK(EngineFrame)->Iterations(kFrames)->Repetitions(5)->Unit(benchmark::kMicrosecond);

static void RawCrowdUpdate(benchmark::State& state) {
    engine::Log::SetEcho(false);
    engine::Engine engine;  // only to build the same mesh from the same map
    auto map = MakeMap();
    engine.GetScene().Instantiate(*map);
    const engine::NavMeshData* mesh = engine.GetSystem<engine::NavigationSystem>().ActiveMesh();
    if (!mesh) {
        state.SkipWithError("the map's mesh did not build");
        return;
    }
    engine::NavMeshData::Impl& nav = mesh->GetImpl();
    dtCrowd* crowd = dtAllocCrowd();
    crowd->init(256, kRadius, nav.mesh);
    engine::crowd_setup::ConfigureAvoidance(*crowd);
    std::vector<int> ids;
    bool following[kAgents] = {};
    std::vector<engine::crowd_setup::Steering> steering;
    for (const Vec3& p : StartPoints(*mesh)) {
        dtCrowdAgentParams params = engine::crowd_setup::AgentParams(kRadius, kHeight, kSpeed, kAcceleration);
        ids.push_back(crowd->addAgent(&p.x, &params));
        steering.push_back({false, engine::crowd_setup::FirstVisibilityWait(ids.back())});
    }
    std::vector<Vec3> positions(kAgents);
    const float reach[3] = {engine::NavMeshData::kReachHorizontal, engine::NavMeshData::kReachVertical,
                            engine::NavMeshData::kReachHorizontal};
    double time = 0.0;
    uint64_t frame = 0;
    for (auto _ : state) {
        ++frame;
        time += kDt;
        Vec3 target = TargetAt(time);
        dtPolyRef ref = 0;
        Vec3 onMesh;
        nav.query->findNearestPoly(&target.x, reach, &nav.filter, &ref, &onMesh.x);
        for (int i = 0; i < kAgents; ++i) {
            if (ref && Due(i, frame)) {
                engine::crowd_setup::Retarget(crowd->getEditableAgent(ids[i]), *nav.query, nav.filter, ref, &onMesh.x,
                                              [&] { crowd->requestMoveTarget(ids[i], ref, &onMesh.x); });
                following[i] = true;
            }
            engine::crowd_setup::UpdateSteering(*crowd->getEditableAgent(ids[i]), following[i], steering[i], kDt);
        }
        crowd->update(kDt, nullptr);
        for (int i = 0; i < kAgents; ++i) {
            const float* p = crowd->getAgent(ids[i])->npos;
            positions[i] = Vec3(p[0], p[1], p[2]);
        }
        benchmark::DoNotOptimize(positions.data());
    }
    dtFreeCrowd(crowd);
    state.counters["agents"] = kAgents;
}
BENCHMARK(RawCrowdUpdate)->Iterations(kFrames)->Repetitions(5)->Unit(benchmark::kMicrosecond);

// Collecting the map's colliders and building its mesh, as when a map without a bake is put into
// the scene. (The surface's own Build would reuse its kept mesh after the first round.)
static void BuildMapMesh(benchmark::State& state) {
    engine::Log::SetEcho(false);
    engine::Engine engine;
    auto map = MakeMap();
    Node* copy = engine.GetScene().Instantiate(*map);
    auto* surface = copy->GetComponent<engine::NavMeshSurface>();
    int polygons = 0;
    for (auto _ : state) {
        engine::NavMeshBuilder::Result built =
            engine::NavMeshBuilder::Build(surface->CollectGeometry().geometry, surface->settings);
        if (!built.Ok()) {
            state.SkipWithError(built.error.c_str());
            return;
        }
        polygons = built.polygons;
    }
    state.counters["polygons"] = polygons;
}
BENCHMARK(BuildMapMesh)->Iterations(20)->Repetitions(5)->Unit(benchmark::kMillisecond);

// The same map's mesh read back from its baked bytes instead, as a map with a bake does at load
// (the colliders are still collected: their fingerprint names the file).
static void ReadBakedMapMesh(benchmark::State& state) {
    engine::Log::SetEcho(false);
    engine::Engine engine;
    auto map = MakeMap();
    Node* copy = engine.GetScene().Instantiate(*map);
    auto* surface = copy->GetComponent<engine::NavMeshSurface>();
    const uint64_t fingerprint = surface->MeshFingerprint();
    const std::vector<unsigned char> bytes = engine::NavMeshFile::Encode(*surface->Mesh(), fingerprint);
    for (auto _ : state) {
        engine::NavGeometryCollector::Result collected = surface->CollectGeometry();
        engine::NavMeshFile::Result read =
            engine::NavMeshFile::Decode(bytes, surface->Fingerprint(collected.geometry), surface->settings);
        if (!read.Ok()) {
            state.SkipWithError(read.error.c_str());
            return;
        }
        benchmark::DoNotOptimize(read.mesh.get());
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(ReadBakedMapMesh)->Iterations(20)->Repetitions(5)->Unit(benchmark::kMillisecond);

// Keeps the median time per iteration of each benchmark (in its display unit).
class Collector : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians[run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> medians;
};

}  // namespace bench

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();
    auto& m = collector.medians;
    if (m.count("BuildMapMesh"))
        std::printf("navmesh build of the 100 x 100 map: %.2f ms (goal under 20 ms)\n", m["BuildMapMesh"]);
    if (m.count("ReadBakedMapMesh"))
        std::printf("navmesh of the same map read from its bake: %.2f ms\n", m["ReadBakedMapMesh"]);
    if (m.count("EngineFrame") && m.count("RawCrowdUpdate") && m["RawCrowdUpdate"] > 0.0) {
        std::printf("engine frame: %.1f us, bare Detour crowd update: %.1f us, %d agents\n", m["EngineFrame"],
                    m["RawCrowdUpdate"], bench::kAgents);
        std::printf("ratio: %.2f\n", m["EngineFrame"] / m["RawCrowdUpdate"]);
    }
    return 0;
}
