// Cost of advancing tweens per frame, of creating them, and heap allocations in steady frames.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/tween/Tweening.h"

namespace {
std::atomic<long> allocations{0};
}

void* operator new(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace bench {

using namespace engine::tween;

std::vector<engine::Node*> MakeNodes(engine::Engine& engine, int count) {
    std::vector<engine::Node*> nodes;
    nodes.reserve(count);
    for (int i = 0; i < count; ++i) nodes.push_back(engine.GetScene().CreateNode("n"));
    return nodes;
}

// Steps with nothing but the nodes, to subtract the engine's own frame cost.
static void FrameWithoutTweens(benchmark::State& state) {
    engine::Log::SetEcho(false);
    engine::Engine engine;
    MakeNodes(engine, static_cast<int>(state.range(0)));
    engine.Step(1.0f / 60);
    for (auto _ : state) engine.Step(1.0f / 60);
}
BENCHMARK(FrameWithoutTweens)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Every node bobs forever on one axis (the commonest tween in the game).
static void FrameWithMoveTweens(benchmark::State& state) {
    engine::Log::SetEcho(false);
    engine::Engine engine;
    for (engine::Node* n : MakeNodes(engine, static_cast<int>(state.range(0))))
        LocalMoveY(n, 1.0f, 1.0f).SetLoops(-1, LoopType::Yoyo).SetEase(Ease::InOutSine);
    engine.Step(1.0f / 60);
    const long before = allocations.load();
    long frames = 0;
    for (auto _ : state) {
        engine.Step(1.0f / 60);
        ++frames;
    }
    state.counters["allocsPerFrame"] = static_cast<double>(allocations.load() - before) / static_cast<double>(frames);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(FrameWithMoveTweens)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Sequences of a jump, a joined turn and a punch, looping forever.
static void FrameWithSequences(benchmark::State& state) {
    engine::Log::SetEcho(false);
    engine::Engine engine;
    for (engine::Node* n : MakeNodes(engine, static_cast<int>(state.range(0))))
        CreateSequence()
            .Append(Jump(n, {2, 0, 0}, 1.0f, 1, 0.5f))
            .Join(Rotate(n, {0, 180, 0}, 0.5f, RotateMode::LocalAxisAdd))
            .Append(PunchScale(n, {0.2f, 0.2f, 0.2f}, 0.3f))
            .SetLoops(-1);
    engine.RunFor(1.0f);  // every tween has started (and built its path) once
    const long before = allocations.load();
    long frames = 0;
    for (auto _ : state) {
        engine.Step(1.0f / 60);
        ++frames;
    }
    state.counters["allocsPerFrame"] = static_cast<double>(allocations.load() - before) / static_cast<double>(frames);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(FrameWithSequences)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Creating a tween with a callback, running it to its end and freeing it, in batches of 1000.
static void CreateRunAndFinish(benchmark::State& state) {
    engine::Log::SetEcho(false);
    engine::Engine engine;
    std::vector<engine::Node*> nodes = MakeNodes(engine, 1000);
    int done = 0;
    for (auto _ : state) {
        for (engine::Node* n : nodes) Scale(n, 2.0f, 0.05f).OnComplete([&done] { ++done; });
        for (int i = 0; i < 4; ++i) engine.Step(1.0f / 60);
    }
    benchmark::DoNotOptimize(done);
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(CreateRunAndFinish)->Unit(benchmark::kMicrosecond);

}  // namespace bench

BENCHMARK_MAIN();
