// The busiest shipped level played headless by the autoplay bot: the ten levels are played as the
// game plays them, and the level with the lowest game time over wall time is the figure (today
// the two-bomber stage of the second map). Runs `--runs N` times (default 3) and takes the median.
// The last line printed is "busiest level: X" (game time / wall time; goal at least 400).
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "bench/level/AutoplayRun.h"

int main(int argc, char** argv) {
    int runs = 3;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--runs") == 0) runs = std::max(1, std::atoi(argv[i + 1]));
    std::vector<double> wall, cpu;
    int busiest = 0;
    for (int run = 0; run < runs; ++run) {
        bench::AutoplayFigures figures = bench::PlayLevels(10, 1);
        bench::PrintLevels(figures);
        if (figures.levels.empty() || figures.exitCode != 0) {
            std::printf("the bot did not win every level\nbusiest level: n/a\n");
            return 1;
        }
        auto slowest = std::min_element(figures.levels.begin(), figures.levels.end(),
                                        [](const auto& a, const auto& b) { return a.CpuRatio() < b.CpuRatio(); });
        busiest = slowest->level;
        wall.push_back(slowest->Ratio());
        cpu.push_back(slowest->CpuRatio());
    }
    std::sort(wall.begin(), wall.end());
    std::sort(cpu.begin(), cpu.end());
    std::printf("busiest level is level %d; median of %d runs, processor time: %.0f\n", busiest, runs,
                cpu[cpu.size() / 2]);
    std::printf("busiest level: %.0f\n", wall[wall.size() / 2]);
    return 0;
}
