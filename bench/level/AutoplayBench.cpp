// The ten-level autoplay headless, as `kuji --headless --autoplay --levels 10`: game time over
// wall time for the whole run, the peak resident memory and the time from launch to the home
// screen's first frame. Runs `--runs N` times (default 3) and takes medians.
// The last line printed is "ten levels: X" (game time / wall time; goal at least 500).
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "bench/level/AutoplayRun.h"

int main(int argc, char** argv) {
    int runs = 3;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--runs") == 0) runs = std::max(1, std::atoi(argv[i + 1]));
    std::vector<double> wall, cpu, start;
    long peak = 0;
    for (int run = 0; run < runs; ++run) {
        bench::AutoplayFigures figures = bench::PlayLevels(10, 1);
        if (figures.exitCode != 0) {
            std::printf("the bot did not win every level\nten levels: n/a\n");
            return 1;
        }
        std::printf("run %d: %.1f s game time in %.3f s wall (%.3f s processor), home screen after %.1f ms, peak %ld kB\n",
                    run + 1, figures.gameSeconds, figures.wallSeconds, figures.cpuSeconds, figures.startMilliseconds,
                    figures.peakKilobytes);
        wall.push_back(figures.gameSeconds / figures.wallSeconds);
        cpu.push_back(figures.gameSeconds / figures.cpuSeconds);
        start.push_back(figures.startMilliseconds);
        if (run == 0) peak = figures.peakKilobytes;  // later runs share the process: the first counts
    }
    auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    std::printf("home screen ready: %.1f ms (median)\n", median(start));
    std::printf("peak memory: %.1f MB\n", static_cast<double>(peak) / 1024.0);
    std::printf("ten levels, processor time: %.0f (median of %d)\n", median(cpu), runs);
    std::printf("ten levels: %.0f\n", median(wall));
    return 0;
}
