// Loading and placing a level map: the map is read from JSON (with its enemy prefabs and a
// variant), then copied into the scene.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Script.h"
#include "engine/core/Serialization.h"
#include "engine/io/Resources.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Has a field of each kind the loader must convert: number, integer, text, vector, node reference,
// component reference and list. The two references can only be filled once the nodes they name
// exist.
class BenchMover : public engine::Script {
public:
    float speed = 1.0f;
    int hp = 3;
    std::string label;
    engine::Vec3 offset{0.0f};
    engine::Ref<engine::Node> target;
    engine::Ref<BenchMover> partner;
    std::vector<float> steps;
};

class BenchPart : public engine::Component {
public:
    float weight = 1.0f;
    engine::Color tint;
};

// The field names here are the keys WriteContent writes beside "type", so a rename has to be made
// in both places. A key left out of the JSON, such as hp in the plain enemy, leaves the class
// default of 3.
KUJI_REGISTER_COMPONENT(BenchMover) {
    type.Base<engine::Script>()
        .Field("speed", &BenchMover::speed)
        .Field("hp", &BenchMover::hp)
        .Field("label", &BenchMover::label)
        .Field("offset", &BenchMover::offset)
        .Field("target", &BenchMover::target)
        .Field("partner", &BenchMover::partner)
        .Field("steps", &BenchMover::steps);
}

KUJI_REGISTER_COMPONENT(BenchPart) {
    type.Field("weight", &BenchPart::weight).Field("tint", &BenchPart::tint);
}

// The index varies the values from part to part: index 3 gives position (0.3, 1, 0), rotation (0,
// 30, 0) and weight 3. The extra braces round the component make a list holding one object.
json Part(const std::string& name, int index) {
    return {{"name", name},
            {"position", {index * 0.1, 1.0, 0.0}},
            {"rotation", {0, index * 10, 0}},
            {"components", {{{"type", "BenchPart"}, {"weight", index}, {"tint", "#FF8800"}}}}};
}

// An enemy of 9 nodes; a stronger variant; a map of 10 stages with 6 enemies each and decor:
// about 650 nodes and 700 components in all.
void WriteContent(const fs::path& root) {
    fs::create_directories(root / "Units");
    fs::create_directories(root / "Maps");
    json body = Part("Body", 0);
    // These five hang under Body, not under the enemy, which is why the mover's target path is
    // "Body/Head". Root, Body, its five parts, Weapon and Shadow make the 9 nodes.
    body["children"] = {Part("Head", 1), Part("ArmL", 2), Part("ArmR", 3), Part("LegL", 4), Part("LegR", 5)};
    json enemy = {{"name", "Enemy"},
                  {"tag", "Enemy"},
                  {"components",
                   {{{"type", "BenchMover"},
                     {"speed", 2},
                     {"label", "enemy"},
                     {"target", {{"ref", "Body/Head"}}},
                     {"partner", {{"ref", ""}}},
                     {"steps", {1, 2, 3}}}}},
                  {"children", {body, Part("Weapon", 6), Part("Shadow", 7)}}};
    // Builds on the plain enemy by name, so loading it needs Enemy.json too. It raises hp from 3
    // to 10, changes the label, switches Weapon off by its path and adds a Helmet, giving 10
    // nodes.
    json strong = {
        {"prefab", "Units/Enemy"},
        {"scale", {1.5, 1.5, 1.5}},
        {"overrides",
         {{{"path", ""}, {"component", "BenchMover"}, {"fields", {{"hp", 10}, {"label", "strong"}}}},
          {{"path", "Weapon"}, {"active", false}}}},
        {"children", {Part("Helmet", 8)}}};
    json stages = json::array();
    for (int s = 0; s < 10; ++s) {
        json enemies = json::array();
        for (int e = 0; e < 6; ++e) {
            // Enemies 0 and 3 of each stage are the strong variant, the other four the plain one.
            // Enemy 4 of stage 2 stands at (8, 0, 20).
            json instance = {{"prefab", e % 3 == 0 ? "Units/EnemyStrong" : "Units/Enemy"},
                             {"name", "Enemy" + std::to_string(e)},
                             {"position", {e * 2.0, 0.0, s * 10.0}}};
            // One enemy per stage points at a neighbour in another prefab instance. Its path
            // starts at the stage's name, as the map's own target does, because neither prefab
            // contains that neighbour.
            if (e == 1)
                instance["overrides"] = {
                    {{"path", ""},
                     {"component", "BenchMover"},
                     {"fields", {{"partner", {{"ref", "Step" + std::to_string(s) + "/Enemy0"}}}}}}};
            enemies.push_back(instance);
        }
        json decor = json::array();
        for (int d = 0; d < 5; ++d) decor.push_back(Part("Rock" + std::to_string(d), d));
        // The name must stay "Landing", since the stage's mover targets it by path. A stage comes
        // to 63 nodes: itself, 2 x 10 strong, 4 x 9 plain, Landing and 5 rocks.
        enemies.push_back({{"name", "Landing"}, {"children", decor}});
        stages.push_back(
            {{"name", "Step" + std::to_string(s)},
             {"components",
              {{{"type", "BenchMover"}, {"target", {{"ref", "Step" + std::to_string(s) + "/Landing"}}}}}},
             {"children", enemies}});
    }
    json map = {
        {"components", {{{"type", "BenchMover"}, {"label", "map"}, {"target", {{"ref", "Step0/Enemy0"}}}}}},
        {"children", stages}};
    // Each stream is a temporary that closes at the end of its statement, so the files are
    // complete before a benchmark reads them. The folders must already exist, as a stream does not
    // create them.
    std::ofstream(root / "Units" / "Enemy.json") << enemy.dump(2);
    std::ofstream(root / "Units" / "EnemyStrong.json") << strong.dump(2);
    std::ofstream(root / "Maps" / "Map0.json") << map.dump(2);
}

// Written once per run, removed at exit.
struct GeneratedContent {
    // The process id keeps simultaneous runs apart. base must be declared before root, which is
    // initialised from it.
    fs::path base = fs::temp_directory_path() / ("kuji-bench-io-" + std::to_string(::getpid()));
    fs::path root = base / "content";
    GeneratedContent() {
        WriteContent(root);
        engine::Log::SetEcho(false);
    }
    // Uses the overload that reports through an error code, because an exception leaving a
    // destructor would end the program.
    ~GeneratedContent() {
        std::error_code ignored;
        fs::remove_all(base, ignored);
    }
};

// The first call writes the files and later calls return the same path. The benchmarks call it
// before their timed loops, so writing is not measured.
const fs::path& ContentRoot() {
    static const GeneratedContent content;
    return content.root;
}

void BM_LoadMap(benchmark::State& state) {
    engine::Resources resources(ContentRoot());
    for (auto _ : state) {
        // Drops what the round before loaded, so that each round starts from an empty store. The
        // clearing itself is inside the measured time.
        resources.Clear();
        benchmark::DoNotOptimize(resources.Load("Maps/Map0"));
    }
    // Checked after the loop to keep it out of the timing. A map that loads but leaves errors
    // behind also fails the benchmark.
    if (!resources.Load("Maps/Map0") || !resources.AllErrors().empty())
        state.SkipWithError("map did not load");
}
BENCHMARK(BM_LoadMap)->Unit(benchmark::kMillisecond);

void BM_InstantiateMap(benchmark::State& state) {
    engine::Resources resources(ContentRoot());
    engine::Engine engine;
    // Loaded once outside the loop, so the rounds time only the copying into the scene.
    const engine::Node* map = resources.Load<engine::Node>("Maps/Map0");
    if (!map) {
        state.SkipWithError("map did not load");
        return;
    }
    for (auto _ : state) {
        engine::Node* copy = engine.GetScene().Instantiate(*map);
        // Removing the copy is not timed, yet it must happen every round, or the scene would grow
        // and later rounds would run against a fuller one.
        state.PauseTiming();
        engine.GetScene().DestroyImmediate(copy);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InstantiateMap)->Unit(benchmark::kMillisecond);

// A map not seen before: read, build, link and place it.
void BM_LoadAndInstantiateMap(benchmark::State& state) {
    engine::Resources resources(ContentRoot());
    engine::Engine engine;
    size_t nodes = 0;
    for (auto _ : state) {
        resources.Clear();
        auto* map = resources.Load<engine::Node>("Maps/Map0");
        engine::Node* copy = engine.GetScene().Instantiate(*map);
        state.PauseTiming();
        // Counted while the copy is still in the scene; after the next line it would be gone. The
        // last round's count is the one reported.
        nodes = engine.GetScene().NodeCount();
        engine.GetScene().DestroyImmediate(copy);
        state.ResumeTiming();
    }
    state.counters["nodes"] = static_cast<double>(nodes);
}
BENCHMARK(BM_LoadAndInstantiateMap)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
