/*
 * Plays a run of levels inside the calling process and returns its timings. PlayLevels starts a
 * game host on an empty save folder and hooks the bot into the host's frame observer, which drives
 * the bot and cuts the run into levels whenever a new result appears. The observer shares the
 * level start marks and the figures with PlayLevels by reference, so it is set before the host
 * starts and those locals outlive the run. Totals are taken after the host is gone, and
 * PrintLevels writes the per-level part.
 */
#pragma once
// The shipped game played headless by the autoplay bot, as `kuji --headless --autoplay` does,
// with the wall and processor time of every level. A level's figure is the game time that passed
// from the end of the level before (menus included) over the time it took.
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "app/AutoplayBot.h"
#include "app/GameHost.h"
#include "app/HeadlessRunner.h"
#include "app/LaunchOptions.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace bench {

// Both ratios return 0 when no time was measured, instead of dividing by zero. 120 s of game time
// in 0.25 s of wall time gives 480.
struct LevelFigures {
    int level = 0;
    bool won = false;
    double gameSeconds = 0;   // engine game time, menus before the level included
    double wallSeconds = 0;
    double cpuSeconds = 0;
    double Ratio() const { return wallSeconds > 0 ? gameSeconds / wallSeconds : 0; }
    double CpuRatio() const { return cpuSeconds > 0 ? gameSeconds / cpuSeconds : 0; }
};

// The wall and processor totals also cover launch and shutdown, so they exceed the sum over the
// levels. exitCode starts as a failure until the bot's own code replaces it.
struct AutoplayFigures {
    std::vector<LevelFigures> levels;
    double startMilliseconds = 0;  // launch to the home screen's first frame
    double gameSeconds = 0, wallSeconds = 0, cpuSeconds = 0;
    long peakKilobytes = 0;
    int exitCode = 1;
};

// Counts the processor time of all threads of the process, so a difference of two readings can
// exceed the wall time between them.
inline double CpuNow() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// An empty save folder of this process under the system's temporary folder.
inline std::filesystem::path FreshDataDir(const std::string& prefix) {
    // Repeated runs in one process get the same path, so whatever is there is deleted first.
    // Failures throw here.
    std::filesystem::path dir = std::filesystem::temp_directory_path() / (prefix + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// What `kuji --headless --autoplay --levels N --seed S --data-dir DIR` sets.
inline kuji::app::LaunchOptions AutoplayOptions(int levels, uint64_t seed, const std::filesystem::path& dataDir) {
    kuji::app::LaunchOptions options;
    options.headless = true;
    options.autoplay = true;
    options.levels = levels;
    options.seed = seed;
    options.seedGiven = true;
    options.dataDir = dataDir.string();
    options.dataDirGiven = true;
    options.contentDir = KUJI_CONTENT_DIR;
    return options;
}

inline AutoplayFigures PlayLevels(int levels, uint64_t seed) {
    using Clock = std::chrono::steady_clock;
    auto since = [](Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); };
    AutoplayFigures figures;
    const std::filesystem::path dataDir = FreshDataDir("kuji-bench-");
    engine::Log::SetEcho(false);

    auto launched = Clock::now();
    double cpuLaunched = CpuNow();
    {
        // The host lives in an inner block so that its shutdown falls inside the total times and
        // comes before its save folder is deleted.
        kuji::app::GameHost host(AutoplayOptions(levels, seed, dataDir));
        kuji::app::AutoplayBot::Settings settings;
        settings.levels = levels;
        kuji::app::AutoplayBot bot(settings, [](const std::string&) {});
        auto levelStart = Clock::now();
        double cpuLevelStart = CpuNow();
        double gameLevelStart = 0;
        bool first = true;
        host.SetFrameObserver([&](float realDt) {
            // The first observed frame ends the launch time. The level marks are set again here so
            // that launching is not charged to the first level.
            if (first) {
                first = false;
                figures.startMilliseconds = 1000.0 * since(launched);
                levelStart = Clock::now();
                cpuLevelStart = CpuNow();
            }
            // A level has ended when the bot's result list grows during this call, so the size is
            // taken before it.
            size_t before = bot.Results().size();
            bot.AfterFrame(realDt);
            if (bot.Results().size() != before) {
                const auto& result = bot.Results().back();
                double game = host.GetEngine().GetClock().gameTime;
                LevelFigures level;
                level.level = result.level;
                level.won = result.outcome == kuji::app::AutoplayBot::Outcome::Won;
                // The game clock runs on across levels, so the previous end is subtracted: ends at
                // 95 s and 210 s give the second level 115 s.
                level.gameSeconds = game - gameLevelStart;
                level.wallSeconds = since(levelStart);
                level.cpuSeconds = CpuNow() - cpuLevelStart;
                figures.levels.push_back(level);
                gameLevelStart = game;
                // Read again after the bookkeeping, so its cost counts towards neither level.
                levelStart = Clock::now();
                cpuLevelStart = CpuNow();
            }
            if (bot.Done()) host.GetEngine().RequestQuit();
        });
        host.Start();
        kuji::app::HeadlessRunner(host).Run(0);
        // Must be read before the block ends, while the bot and the host still exist.
        figures.exitCode = bot.ExitCode();
        figures.gameSeconds = host.GetEngine().GetClock().gameTime;
    }
    figures.wallSeconds = since(launched);
    figures.cpuSeconds = CpuNow() - cpuLaunched;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // On Linux this is in kilobytes and is the highest value since the process began, so a later
    // run in the same process cannot report less than an earlier one.
    figures.peakKilobytes = usage.ru_maxrss;
    std::filesystem::remove_all(dataDir);
    return figures;
}

inline void PrintLevels(const AutoplayFigures& figures) {
    for (const LevelFigures& level : figures.levels)
        std::printf("level %d: %s, %.1f s game time in %.3f s wall (%.3f s processor): %.0fx wall, %.0fx processor\n",
                    level.level, level.won ? "won" : "not won", level.gameSeconds, level.wallSeconds, level.cpuSeconds,
                    level.Ratio(), level.CpuRatio());
}

}  // namespace bench
