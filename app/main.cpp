// kuji: the game in a window, or headless for CI and tests. `kuji --help` lists the flags.
#include <cstdio>
#include <filesystem>
#include <memory>

#include "app/AutoplayBot.h"
#include "app/CommandLine.h"
#include "app/FrameLog.h"
#include "app/GameHost.h"
#include "app/HeadlessRunner.h"
#include "app/QuitSignal.h"
#include "app/WindowModule.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace {

using kuji::app::CommandLine;
using kuji::app::LaunchOptions;

// The save store's folder must exist before the store opens. A folder the player named that
// cannot be made is a usage error; a default one that cannot be made is logged and the game
// goes on (the store then reports its own failure and runs without saving).
bool PrepareDataDir(const LaunchOptions& options) {
    std::error_code error;
    std::filesystem::create_directories(options.dataDir, error);
    if (!error && std::filesystem::is_directory(options.dataDir, error)) return true;
    std::string message = "--data-dir: cannot create \"" + options.dataDir + "\"" +
                          (error ? ": " + error.message() : std::string());
    if (options.dataDirGiven) {
        std::fprintf(stderr, "kuji: %s\n", message.c_str());
        return false;
    }
    engine::Log::Error(message);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    CommandLine::Result parsed = CommandLine::Parse(argc, argv, CommandLine::Environment::FromProcess(argv[0]));
    if (parsed.outcome == CommandLine::Outcome::Help) {
        std::fputs(CommandLine::HelpText().c_str(), stdout);
        return 0;
    }
    if (parsed.outcome == CommandLine::Outcome::Error) {
        std::fprintf(stderr, "kuji: %s\nkuji --help lists the flags.\n", parsed.error.c_str());
        return CommandLine::kUsageExitCode;
    }
    const LaunchOptions& options = parsed.options;
    if (!PrepareDataDir(options)) return CommandLine::kUsageExitCode;
    if (!options.seedGiven) engine::Log::Info("seed " + std::to_string(options.seed));

    std::unique_ptr<kuji::app::FrameLog> frameLog;
    if (!options.frameLogPath.empty()) {
        std::string error;
        frameLog = kuji::app::FrameLog::Open(options.frameLogPath, error);
        if (!frameLog) {
            std::fprintf(stderr, "kuji: %s\n", error.c_str());
            return CommandLine::kUsageExitCode;
        }
    }

    kuji::app::QuitSignal::Install();
    // The window opens while the game loads.
    kuji::app::WindowModule window;
    if (!options.headless && !window.StartOpening(options)) return 1;
    kuji::app::GameHost host(options);
    std::unique_ptr<kuji::app::AutoplayBot> bot;
    if (options.autoplay) {
        kuji::app::AutoplayBot::Settings settings;
        settings.levels = options.levels;
        bot = std::make_unique<kuji::app::AutoplayBot>(settings);
        host.SetFrameObserver([&host, &bot](float realDt) {
            bot->AfterFrame(realDt);
            if (bot->Done()) host.GetEngine().RequestQuit();
        });
    }
    host.Start();
    int exitCode = options.headless
                       ? kuji::app::HeadlessRunner(host, frameLog.get()).Run(options.frames, 1.0f / static_cast<float>(options.fps))
                       : window.Run(host, frameLog.get());
    if (bot && exitCode == 0) exitCode = bot->ExitCode();
    return exitCode;
}
