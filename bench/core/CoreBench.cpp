// The engine's own cost per frame, and the cost of copying a prefab.
#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Script.h"
#include "engine/core/Serialization.h"

namespace bench {

class Idle : public engine::Script {
public:
    float speed = 1.0f;
    engine::Ref<engine::Node> target;
    void Update() override {}
};
KUJI_REGISTER_COMPONENT(Idle) { type.Base<engine::Script>().Field("speed", &Idle::speed).Field("target", &Idle::target); }

// 10,000 nodes in a broad tree (100 roots x 99 children), 1,000 of them carrying an idle script.
static void FrameWithTenThousandNodes(benchmark::State& state) {
    engine::Log::SetEcho(false);
    engine::Engine engine;
    engine::Scene& scene = engine.GetScene();
    int scripts = 0;
    for (int r = 0; r < 100; ++r) {
        engine::Node* root = scene.CreateNode("root" + std::to_string(r));
        for (int c = 0; c < 99; ++c) {
            engine::Node* child = scene.CreateNode("n", root);
            if (scripts < 1000 && c % 10 == 0) {
                child->AddComponent<Idle>();
                ++scripts;
            }
        }
    }
    engine.Step(1.0f / 60);
    for (auto _ : state) engine.Step(1.0f / 60);
    state.counters["nodes"] = static_cast<double>(scene.NodeCount());
    state.counters["scripts"] = scripts;
}
BENCHMARK(FrameWithTenThousandNodes)->Unit(benchmark::kMicrosecond);

// A 50-node prefab (a root with 7 branches of 7) with a script and an internal reference on each node.
static void InstantiateFiftyNodePrefab(benchmark::State& state) {
    engine::Log::SetEcho(false);
    engine::Engine engine;
    auto prefab = engine::Node::CreateDetached("prefab");
    for (int b = 0; b < 7; ++b) {
        auto branch = engine::Node::CreateDetached("branch");
        for (int l = 0; l < 6; ++l) branch->AdoptChild(engine::Node::CreateDetached("leaf"));
        prefab->AdoptChild(std::move(branch));
    }
    engine::Node* first = prefab->Child(0);
    prefab->Visit([first](engine::Node& node) {
        node.AddComponent<Idle>()->target = first;
        return true;
    });
    engine::Node* holder = engine.GetScene().CreateNode("holder");
    for (auto _ : state) {
        engine::Node* copy = engine.GetScene().Instantiate(*prefab, holder);
        benchmark::DoNotOptimize(copy);
        state.PauseTiming();
        engine::DestroyImmediate(copy);
        state.ResumeTiming();
    }
    state.counters["nodes"] = 50;
}
BENCHMARK(InstantiateFiftyNodePrefab)->Unit(benchmark::kMicrosecond);

}  // namespace bench

BENCHMARK_MAIN();
