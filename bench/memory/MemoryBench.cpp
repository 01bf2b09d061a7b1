// `kuji --headless --autoplay --levels 10 --seed 1 --data-dir <fresh>` started as its own process,
// `--runs N` times (default 5): the peak resident memory of the whole run (the kernel's count,
// shared libraries included) and the time from starting the process to its line "home screen
// ready", read from its output as it comes. `--kuji PATH` runs another build of the binary, so
// that two builds can be compared in alternate runs.
// The last two lines printed are "peak memory headless, ten levels: X MB" (median; goal at most
// 32) and "home screen ready: X ms" (median; goal at most 50).
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct RunFigures {
    bool ok = false;
    bool allWon = false;
    double homeMilliseconds = -1;
    double peakMegabytes = 0;
    double wallSeconds = 0;
};

std::filesystem::path FreshDataDir(int run) {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("kuji-memory-" + std::to_string(::getpid()) + "-" + std::to_string(run));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

RunFigures RunOnce(const std::string& binary, int run) {
    using Clock = std::chrono::steady_clock;
    RunFigures figures;
    const std::filesystem::path dataDir = FreshDataDir(run);
    const std::string dir = dataDir.string();
    std::vector<std::string> args = {binary, "--headless", "--autoplay", "--levels", "10", "--seed", "1", "--data-dir", dir};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);

    int out[2];
    if (pipe(out) != 0) return figures;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const auto started = Clock::now();
    pid_t child = 0;
    int spawned = posix_spawn(&child, binary.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        std::fprintf(stderr, "cannot start %s: %s\n", binary.c_str(), std::strerror(spawned));
        return figures;
    }

    std::FILE* output = fdopen(out[0], "r");
    char line[4096];
    while (std::fgets(line, sizeof line, output)) {
        if (figures.homeMilliseconds < 0 && std::strstr(line, "home screen ready"))
            figures.homeMilliseconds = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
        if (std::strncmp(line, "autoplay: 10 of 10 levels won", 29) == 0) figures.allWon = true;
    }
    std::fclose(output);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    figures.wallSeconds = std::chrono::duration<double>(Clock::now() - started).count();
    figures.peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
    figures.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    std::filesystem::remove_all(dataDir);
    return figures;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 5;
    std::string binary = KUJI_BINARY;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0) runs = std::max(1, std::atoi(argv[i + 1]));
        if (std::strcmp(argv[i], "--kuji") == 0) binary = argv[i + 1];
    }
    std::vector<double> peaks, homes;
    for (int run = 1; run <= runs; ++run) {
        RunFigures figures = RunOnce(binary, run);
        if (!figures.ok || !figures.allWon || figures.homeMilliseconds < 0) {
            std::printf("run %d: the run failed, did not win every level or never said \"home screen ready\"\n", run);
            std::printf("peak memory headless, ten levels: n/a\nhome screen ready: n/a\n");
            return 1;
        }
        std::printf("run %d: peak %.1f MB, home screen ready after %.1f ms, ten levels in %.2f s\n", run,
                    figures.peakMegabytes, figures.homeMilliseconds, figures.wallSeconds);
        peaks.push_back(figures.peakMegabytes);
        homes.push_back(figures.homeMilliseconds);
    }
    std::printf("peak memory headless, ten levels: %.1f MB\n", Median(peaks));
    std::printf("home screen ready: %.1f ms\n", Median(homes));
    return 0;
}
