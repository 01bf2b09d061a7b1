// The settings store: reads and writes from game code (memory), a save of a burst of changes
// (one durable transaction on disk), and opening the store at start-up.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/io/SettingsStore.h"

namespace bench {

namespace fs = std::filesystem;

class ScratchDir {
public:
    ScratchDir() : path_(fs::temp_directory_path() / ("kuji-bench-store-" + std::to_string(getpid()))) {
        fs::remove_all(path_);
    }
    ~ScratchDir() { fs::remove_all(path_); }
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

std::vector<std::string> GameLikeKeys(int count) {
    std::vector<std::string> keys;
    for (int i = 0; i < count; ++i) keys.push_back("Skill" + std::to_string(i) + "1");
    return keys;
}

// A getter and a setter of the game, on a store of 100 keys; each set changes the value.
static void SetAndGetInMemory(benchmark::State& state) {
    engine::Log::SetEcho(false);
    ScratchDir dir;
    engine::SettingsStore store(dir.Path());
    std::vector<std::string> keys = GameLikeKeys(100);
    for (const std::string& key : keys) store.SetInt(key, 0);
    store.ForceSave();
    int i = 0;
    for (auto _ : state) {
        const std::string& key = keys[i % keys.size()];
        store.SetInt(key, store.GetInt(key) + 1);
        benchmark::DoNotOptimize(store.GetInt(key));
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(SetAndGetInMemory);

// ForceSave of N changed keys: one transaction, synced to disk.
static void ForceSaveOfChangedKeys(benchmark::State& state) {
    engine::Log::SetEcho(false);
    ScratchDir dir;
    engine::SettingsStore store(dir.Path());
    std::vector<std::string> keys = GameLikeKeys(static_cast<int>(state.range(0)));
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++round;
        for (const std::string& key : keys) store.SetInt(key, round);
        state.ResumeTiming();
        if (!store.ForceSave()) state.SkipWithError("save refused");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(ForceSaveOfChangedKeys)->Arg(1)->Arg(100)->Unit(benchmark::kMicrosecond);

// Opening a store of N keys at start-up: integrity check, schema check, loading every row.
static void OpenStore(benchmark::State& state) {
    engine::Log::SetEcho(false);
    ScratchDir dir;
    {
        engine::SettingsStore store(dir.Path());
        for (const std::string& key : GameLikeKeys(static_cast<int>(state.range(0)))) store.SetInt(key, 1);
    }
    for (auto _ : state) {
        engine::SettingsStore store(dir.Path());
        benchmark::DoNotOptimize(store.GetInt("Skill01"));
    }
}
BENCHMARK(OpenStore)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace bench

BENCHMARK_MAIN();
