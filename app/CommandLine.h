#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/LaunchOptions.h"

namespace kuji::app {

// Parses the program's flags into LaunchOptions. Pure: everything it reads from the process
// (environment variables, paths, the clock) comes in through Environment, so tests drive it.
class CommandLine {
public:
    static constexpr int kUsageExitCode = 2;

    struct Environment {
        std::string xdgDataHome;         // $XDG_DATA_HOME, may be empty
        std::string home;                // $HOME, may be empty
        std::string compiledContentDir;  // the source tree's content/ at build time
        std::string executableDir;       // folder of the running binary
        uint64_t clockSeed = 0;          // the seed when --seed is not given
        std::function<bool(const std::string&)> isDirectory;

        static Environment FromProcess(const char* argv0);
    };

    enum class Outcome { Run, Help, Error };
    struct Result {
        Outcome outcome = Outcome::Run;
        LaunchOptions options;
        std::string error;  // for Outcome::Error: one line naming the flag and what was wrong
    };

    // `args` excludes the program name.
    static Result Parse(const std::vector<std::string>& args, const Environment& environment);
    static Result Parse(int argc, char** argv, const Environment& environment);
    static std::string HelpText();

    static std::string DefaultDataDir(const Environment& environment);
    static std::string DefaultContentDir(const Environment& environment);
};

}  // namespace kuji::app
