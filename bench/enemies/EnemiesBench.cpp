// 10, 100 and 1000 shipped enemies (the ninja enemy template) walking toward the ninja on the
// first shipped map, headless. Each count runs in a fresh game: the first level is started, the
// enemies are put on the running stage 10 to 30 units ahead of the ninja and woken, and after a
// short warm-up 60 frames are timed. The cost per enemy is the frame's processor time above the
// same level without them, divided by their number.
// The last line printed is "1000 enemies: X us" (goal at most 3, and within 1.5 times the 100 figure).
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "app/GameHost.h"
#include "app/HeadlessRunner.h"
#include "app/LaunchOptions.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/io/Resources.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/enemies/AggroBehaviour.h"
#include "game/enemies/Enemy.h"
#include "game/flow/Game.h"
#include "game/flow/Map.h"
#include "game/flow/Step.h"

namespace {

constexpr int kWarmUpFrames = 20;
constexpr int kTimedFrames = 60;
constexpr float kDt = kuji::app::HeadlessRunner::kFixedDt;

double CpuNow() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// Its own function, so that a profiler can be told to look at the timed frames only.
[[gnu::noinline]] void StepTimedFrames(kuji::app::GameHost& host) {
    for (int i = 0; i < kTimedFrames; ++i) host.Step(kDt);
}

struct Figures {
    double frameSeconds = 0;  // processor time per timed frame
    int walking = 0;          // enemies moving at the end
    int placed = 0;
};

Figures Run(int count, const std::string& dataDir) {
    kuji::app::LaunchOptions options;
    options.headless = true;
    options.seed = 1;
    options.seedGiven = true;
    options.dataDir = dataDir;
    options.dataDirGiven = true;
    options.contentDir = KUJI_CONTENT_DIR;
    kuji::app::GameHost host(options);
    host.Start();
    engine::Engine& engine = host.GetEngine();
    Figures figures;
    for (int i = 0; i < 5; ++i) host.Step(kDt);
    auto* game = engine.GetScene().FindComponent<kuji::Game>();
    if (!game) return figures;
    game->setState(kuji::Game::States::Playing);
    for (int i = 0; i < 30; ++i) host.Step(kDt);
    kuji::Map* map = game->map.Get();
    kuji::Step* stage = map ? map->runningStep.Get() : nullptr;
    std::vector<kuji::Enemy*> present = map ? map->GetAllEnemiesOnStep() : std::vector<kuji::Enemy*>{};
    engine::Node* ninja = !present.empty() && present.front()->aggroBehaviour
                              ? present.front()->aggroBehaviour->GetCurrentTarget()
                              : nullptr;
    if (!stage || !ninja) return figures;

    const engine::Node* shipped = engine.GetSystem<engine::Resources>().Load<engine::Node>("Enemies/NinjaEnemy");
    std::vector<kuji::Enemy*> spawned;
    engine::Vec3 origin = ninja->Position();
    engine::Vec3 ahead = ninja->Forward();
    engine::Vec3 side = ninja->Right();
    for (int i = 0; shipped && i < count; ++i) {
        // A fan of rows 10 to 30 units ahead, put on the mesh.
        float row = 10.0f + 20.0f * static_cast<float>(i % 20) / 20.0f;
        float across = (static_cast<float>(i / 20 % 50) - 25.0f) * 0.6f;
        engine::Vec3 wanted = origin + ahead * row + side * across;
        std::optional<engine::Vec3> onMesh = engine::NavMesh::SamplePosition(wanted, 20.0f);
        if (!onMesh) continue;
        engine::Node* copy = engine.GetScene().Instantiate(*shipped, *onMesh, engine::math::kIdentity, stage->GetNode());
        if (auto* enemy = copy->GetComponent<kuji::Enemy>()) spawned.push_back(enemy);
    }
    figures.placed = static_cast<int>(spawned.size());
    host.Step(kDt);
    for (kuji::Enemy* enemy : spawned) enemy->ActivateEnemy(0.0f);
    for (int i = 0; i < kWarmUpFrames; ++i) host.Step(kDt);
    double start = CpuNow();
    StepTimedFrames(host);
    figures.frameSeconds = (CpuNow() - start) / kTimedFrames;
    for (kuji::Enemy* enemy : spawned)
        if (auto* agent = enemy->GetNode()->GetComponent<engine::NavMeshAgent>(); agent && glm::length(agent->Velocity()) > 0.1f)
            ++figures.walking;
    host.Quit();
    return figures;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 3;
    int only = -1;  // --only N: just that count, for profiling
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::string(argv[i]) == "--runs") runs = std::max(1, std::atoi(argv[i + 1]));
        if (std::string(argv[i]) == "--only") only = std::max(0, std::atoi(argv[i + 1]));
    }
    engine::Log::SetEcho(false);
    std::filesystem::path dataDir =
        std::filesystem::temp_directory_path() / ("kuji-bench-enemies-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dataDir);
    auto median = [&](int count, Figures& last) {
        std::vector<double> seconds;
        for (int run = 0; run < runs; ++run) {
            std::filesystem::remove_all(dataDir);
            std::filesystem::create_directories(dataDir);
            last = Run(count, dataDir.string());
            seconds.push_back(last.frameSeconds);
        }
        std::sort(seconds.begin(), seconds.end());
        return seconds[seconds.size() / 2];
    };
    Figures none;
    if (only >= 0) {
        double frame = median(only, none);
        std::printf("%d enemies (%d placed, %d walking at the end): %.3f ms a frame\n", only, none.placed, none.walking,
                    1000.0 * frame);
        std::filesystem::remove_all(dataDir);
        return 0;
    }
    double base = median(0, none);
    std::printf("level without added enemies: %.3f ms a frame\n", 1000.0 * base);
    std::vector<std::pair<int, double>> perEnemy;
    for (int count : {10, 100, 1000}) {
        Figures figures;
        double frame = median(count, figures);
        double micro = figures.placed > 0 ? 1e6 * (frame - base) / figures.placed : 0.0;
        perEnemy.emplace_back(count, micro);
        std::printf("%d enemies (%d placed, %d walking at the end): %.3f ms a frame, %.2f us per enemy\n", count,
                    figures.placed, figures.walking, 1000.0 * frame, micro);
    }
    std::filesystem::remove_all(dataDir);
    std::printf("1000 / 100 figure: %.2f\n", perEnemy[1].second > 0 ? perEnemy[2].second / perEnemy[1].second : 0.0);
    std::printf("1000 enemies: %.2f us\n", perEnemy[2].second);
    return 0;
}
