// bench_soak [levels=1000] [seed=1]: the autoplay bot plays that many levels headless. At levels
// 10, 500 and the last (and every hundredth) it prints the scene's node count, the resident
// memory and the CPU time of that level (an average over the ten levels up to it). Exit code 0
// when the last figures stay within 10% of those at level 10 (memory and nodes) and CPU time per
// level within 10% as well.
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>

#include "app/AutoplayBot.h"
#include "app/GameHost.h"
#include "app/HeadlessRunner.h"
#include "bench/level/AutoplayRun.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace {

struct Sample {
    int level = 0;
    size_t nodes = 0;
    double residentMb = 0.0;
    double cpuSecondsPerLevel = 0.0;
};

double ResidentMb() {
    long pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(statm);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

bool Within(double last, double first, double share) { return last <= first * (1.0 + share); }

void Print(const Sample& s) {
    std::printf("level %5d: %6zu nodes, %8.1f MB resident, %.3f s CPU per level\n", s.level, s.nodes, s.residentMb,
                s.cpuSecondsPerLevel);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    const int levels = argc > 1 ? std::atoi(argv[1]) : 1000;
    const uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
    if (levels < 10) {
        std::fprintf(stderr, "bench_soak: at least 10 levels\n");
        return 2;
    }
    engine::Log::SetEcho(false);
    const std::filesystem::path data = bench::FreshDataDir("kuji-soak-");
    kuji::app::GameHost host(bench::AutoplayOptions(levels, seed, data));
    kuji::app::AutoplayBot::Settings settings;
    settings.levels = levels;
    kuji::app::AutoplayBot bot(settings, [](const std::string&) {});

    std::deque<double> cpuAtLevel = {CpuSeconds()};  // the last eleven level ends
    Sample first, last;
    size_t seen = 0;
    host.SetFrameObserver([&](float realDt) {
        bot.AfterFrame(realDt);
        if (bot.Results().size() != seen) {
            seen = bot.Results().size();
            cpuAtLevel.push_back(CpuSeconds());
            if (cpuAtLevel.size() > 11) cpuAtLevel.pop_front();
            const int level = static_cast<int>(seen);
            if (level == 10 || level == 500 || level == levels || level % 100 == 0) {
                Sample sample{level, host.GetEngine().GetScene().NodeCount(), ResidentMb(),
                              (cpuAtLevel.back() - cpuAtLevel.front()) / static_cast<double>(cpuAtLevel.size() - 1)};
                Print(sample);
                if (level == 10) first = sample;
                last = sample;
            }
        }
        if (bot.Done()) host.GetEngine().RequestQuit();
    });
    host.Start();
    kuji::app::HeadlessRunner(host).Run(0);
    std::filesystem::remove_all(data);

    std::printf("%s\n", bot.Summary().c_str());
    const bool flat = Within(static_cast<double>(last.nodes), static_cast<double>(first.nodes), 0.10) &&
                      Within(last.residentMb, first.residentMb, 0.10) &&
                      Within(last.cpuSecondsPerLevel, first.cpuSecondsPerLevel, 0.10);
    std::printf("level %d against level 10: %s\n", last.level, flat ? "flat (within 10%)" : "GROWS (past 10%)");
    return flat ? 0 : 1;
}
