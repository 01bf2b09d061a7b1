/*
 * Turns the program's arguments into launch options, a request for help, or an error message. One
 * table of flags drives both the parser and the help text: each argument is looked up there and
 * its value goes to that row's function, which writes into the options and returns an empty string
 * on success or the message to show. Combinations are checked once all arguments are read, and
 * only then are a missing seed, data folder and content folder filled in. Those defaults come from
 * an Environment gathered beforehand and passed in, so it must be built before parsing starts.
 */
#include "app/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <optional>
#include <string_view>

#include "game/flow/Experiments.h"

namespace kuji::app {
namespace {

using Apply = std::string (*)(LaunchOptions&, std::string_view value);

// The table keeps bare pointers to these texts, so they must outlive it: literals or static
// strings only. For a flag without a value, apply is called with an empty view.
struct Flag {
    const char* name;
    const char* valueName;  // null: the flag takes no value
    const char* help;
    Apply apply;
};

// Reads the whole text as one number, with both limits included; nothing comes back for empty,
// malformed or out-of-range text. Leading spaces and a plus sign are refused by from_chars, and so
// is a minus sign when T is unsigned.
template <class T>
std::optional<T> ParseNumber(std::string_view text, T min, T max) {
    if (text.empty()) return std::nullopt;
    T value{};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so "12x" reads as 12 with end at the
    // x; comparing end with the end of the text refuses it. A number too big for T sets error
    // rather than wrapping round.
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    if (value < min || value > max) return std::nullopt;
    return value;
}

std::string NumberError(std::string_view flag, std::string_view value, std::string_view expected) {
    return std::string(flag) + ": expected " + std::string(expected) + ", got \"" + std::string(value) + "\"";
}

// The case of the ending is ignored, so "shot.PNG" passes. At least five characters are needed,
// which refuses a bare ".png" with no name before it.
bool EndsWithPng(std::string_view path) {
    if (path.size() < 5) return false;
    std::string tail(path.substr(path.size() - 4));
    std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return std::tolower(c); });
    return tail == ".png";
}

std::string KnownExperiments() {
    std::string names;
    for (const std::string& name : kuji::Experiments::Known()) names += (names.empty() ? "" : ", ") + name;
    return names;
}

// The text is built at run time, so it lives in a static string: the flag table holds on to the
// returned pointer.
const char* ExperimentHelp() {
    static const std::string help =
        "turn an experiment switch on for this run (repeatable, or a comma list); known: " + KnownExperiments();
    return help.c_str();
}

// Names are added as they are read, so those before an unknown one are already in the options when
// the error returns. A name given twice is kept once, at its first place.
std::string AddExperiments(LaunchOptions& o, std::string_view list) {
    size_t start = 0;
    // For "a,b" start goes 0, 2, 4 and the loop ends past the size of 3. The comparison includes
    // the size itself, so a trailing comma yields one last empty name, which is looked up like the
    // others instead of being dropped.
    while (start <= list.size()) {
        size_t comma = std::min(list.find(',', start), list.size());
        std::string name(list.substr(start, comma - start));
        if (!kuji::Experiments::IsKnown(name))
            return "--experiment: unknown experiment \"" + name + "\" (known: " + KnownExperiments() + ")";
        if (std::find(o.experiments.begin(), o.experiments.end(), name) == o.experiments.end())
            o.experiments.push_back(name);
        start = comma + 1;
    }
    return {};
}

// Built on the first call and never changed, so pointers into it stay valid. The order of the rows
// is the order of the help text. The functions capture nothing, which is what lets them convert to
// the plain Apply pointer.
const std::vector<Flag>& Flags() {
    static const std::vector<Flag> flags = {
        {"--headless", nullptr, "no window and no audio device; frames stepped with a fixed dt of 1/60 s",
         [](LaunchOptions& o, std::string_view) { o.headless = true; return std::string(); }},
        {"--autoplay", nullptr, "a bot plays and prints one line per level",
         [](LaunchOptions& o, std::string_view) { o.autoplay = true; return std::string(); }},
        {"--levels", "N", "with --autoplay: stop after N levels; exit code 0 only if every level was won",
         [](LaunchOptions& o, std::string_view v) {
             auto n = ParseNumber<int>(v, 1, 1'000'000);
             if (!n) return NumberError("--levels", v, "a whole number from 1 to 1000000");
             o.levels = *n;
             return std::string();
         }},
        {"--seed", "S", "seeds every random draw (default: from the clock)",
         [](LaunchOptions& o, std::string_view v) {
             auto n = ParseNumber<uint64_t>(v, 0, std::numeric_limits<uint64_t>::max());
             if (!n) return NumberError("--seed", v, "a whole number from 0 to 18446744073709551615");
             o.seed = *n;
             // Zero is a valid seed, so this flag, not the value, tells Parse to keep the clock's
             // seed out.
             o.seedGiven = true;
             return std::string();
         }},
        {"--data-dir", "DIR", "where the save store lives (default $XDG_DATA_HOME/kuji, else ~/.local/share/kuji)",
         [](LaunchOptions& o, std::string_view v) {
             o.dataDir = std::string(v);
             // Parse fills an empty dataDir later on; after that only this tells a chosen folder
             // from the default one.
             o.dataDirGiven = true;
             return std::string();
         }},
        {"--frames", "N", "run N frames, then exit (with --screenshot: save the last one)",
         [](LaunchOptions& o, std::string_view v) {
             auto n = ParseNumber<int>(v, 1, 100'000'000);
             if (!n) return NumberError("--frames", v, "a whole number from 1 to 100000000");
             o.frames = *n;
             return std::string();
         }},
        {"--screenshot", "FILE.png", "with --frames: save the last frame as a PNG file",
         [](LaunchOptions& o, std::string_view v) {
             if (!EndsWithPng(v)) return "--screenshot: expected a file name ending in .png, got \"" + std::string(v) + "\"";
             o.screenshotPath = std::string(v);
             return std::string();
         }},
        {"--ads", "ready|none|fail", "how the local advertisement provider behaves (default ready)",
         [](LaunchOptions& o, std::string_view v) {
             if (v == "ready") o.ads = AdsMode::Ready;
             else if (v == "none") o.ads = AdsMode::None;
             else if (v == "fail") o.ads = AdsMode::Fail;
             else return "--ads: expected ready, none or fail, got \"" + std::string(v) + "\"";
             return std::string();
         }},
        {"--offline", nullptr, "the services behave as without a network",
         [](LaunchOptions& o, std::string_view) { o.offline = true; return std::string(); }},
        {"--content", "DIR", "the content folder (default: the source tree's content/, else content/ next to the binary)",
         [](LaunchOptions& o, std::string_view v) {
             o.contentDir = std::string(v);
             return std::string();
         }},
        {"--demo", nullptr, "show the built-in demo scene (meshes, particles, lines, pictures, text)",
         [](LaunchOptions& o, std::string_view) { o.demo = true; return std::string(); }},
        {"--overlay", nullptr, "show the debug overlay (frame time, draw calls, counts) from the start; F1 toggles it",
         [](LaunchOptions& o, std::string_view) { o.overlay = true; return std::string(); }},
        {"--window-size", "WxH", "the window's size in pixels (default: 85% of the display's height, portrait)",
         [](LaunchOptions& o, std::string_view v) {
             // "800x600" splits at the first x into 800 and 600. Without an x both numbers stay
             // empty, and "800x600x2" fails on "600x2", so a single message covers every bad form.
             size_t x = v.find('x');
             std::optional<int> w, h;
             if (x != std::string_view::npos) {
                 w = ParseNumber<int>(v.substr(0, x), 64, 16384);
                 h = ParseNumber<int>(v.substr(x + 1), 64, 16384);
             }
             if (!w || !h) return NumberError("--window-size", v, "WIDTHxHEIGHT, each from 64 to 16384");
             o.windowWidth = *w;
             o.windowHeight = *h;
             return std::string();
         }},
        {"--frame-log", "FILE", "write one line per frame to FILE: total, update, physics, navigation and draw times in ms",
         [](LaunchOptions& o, std::string_view v) {
             o.frameLogPath = std::string(v);
             return std::string();
         }},
        {"--fps", "N", "with --headless: step frames of 1/N s instead of 1/60 s (the game plays the same at any rate)",
         [](LaunchOptions& o, std::string_view v) {
             auto n = ParseNumber<int>(v, 1, 1000);
             if (!n) return NumberError("--fps", v, "a whole number from 1 to 1000");
             o.fps = *n;
             return std::string();
         }},
        {"--experiment", "NAME[,NAME]", ExperimentHelp(),
         [](LaunchOptions& o, std::string_view v) { return AddExperiments(o, v); }},
        {"--help", nullptr, "print this list and exit",
         [](LaunchOptions&, std::string_view) { return std::string(); }},
    };
    return flags;
}

// Matches the full name only, with no abbreviations; null means there is no such flag.
const Flag* FindFlag(std::string_view name) {
    for (const Flag& flag : Flags())
        if (name == flag.name) return &flag;
    return nullptr;
}

// Combinations that cannot work, checked once every flag is read.
std::string CheckCombinations(const LaunchOptions& o) {
    // The flag accepts nothing below 1, so a count of 0 can stand for "not given" here; the frame
    // count and window width below are tested the same way.
    if (o.levels > 0 && !o.autoplay) return "--levels: only works with --autoplay";
    if (!o.screenshotPath.empty() && o.headless) return "--screenshot: needs the window; drop --headless";
    if (!o.screenshotPath.empty() && o.frames == 0) return "--screenshot: needs --frames N to know which frame to save";
    if (o.windowWidth > 0 && o.headless) return "--window-size: there is no window with --headless";
    if (o.fps != 60 && !o.headless) return "--fps: only works with --headless";
    return {};
}

std::string JoinPath(const std::string& folder, const std::string& leaf) {
    return (std::filesystem::path(folder) / leaf).string();
}

}  // namespace

CommandLine::Environment CommandLine::Environment::FromProcess(const char* argv0) {
    Environment env;
    if (const char* xdg = std::getenv("XDG_DATA_HOME")) env.xdgDataHome = xdg;
    if (const char* home = std::getenv("HOME")) env.home = home;
#ifdef KUJI_CONTENT_DIR
    env.compiledContentDir = KUJI_CONTENT_DIR;
#endif
    std::error_code error;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    // Where /proc/self/exe cannot be read, the path comes from argv0, resolved against the working
    // directory. If argv0 is null too, the folder stays empty and DefaultContentDir falls back to
    // a relative "content".
    if (error && argv0) exe = std::filesystem::absolute(argv0, error);
    env.executableDir = exe.parent_path().string();
    env.clockSeed = static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    // The overload with an error code does not throw: a path that is missing or cannot be examined
    // simply counts as no folder.
    env.isDirectory = [](const std::string& path) {
        std::error_code ignored;
        return std::filesystem::is_directory(path, ignored);
    };
    return env;
}

// With no usable variable the folder is relative, so it depends on where the program is started.
// Nothing is created or checked here.
std::string CommandLine::DefaultDataDir(const Environment& env) {
    // XDG says relative values are to be ignored.
    if (!env.xdgDataHome.empty() && env.xdgDataHome.front() == '/') return JoinPath(env.xdgDataHome, "kuji");
    if (!env.home.empty()) return JoinPath(JoinPath(env.home, ".local/share"), "kuji");
    return "kuji-data";
}

std::string CommandLine::DefaultContentDir(const Environment& env) {
    // An Environment without an isDirectory function is allowed; every candidate then counts as
    // missing.
    auto exists = [&](const std::string& path) { return !path.empty() && env.isDirectory && env.isDirectory(path); };
    if (exists(env.compiledContentDir)) return env.compiledContentDir;
    std::string besideBinary = env.executableDir.empty() ? std::string("content") : JoinPath(env.executableDir, "content");
    if (exists(besideBinary)) return besideBinary;
    // Neither exists: keep the build's path so the load error names where content was expected.
    return env.compiledContentDir.empty() ? besideBinary : env.compiledContentDir;
}

// The first error ends the parse. A flag given twice overwrites its earlier value, except
// --experiment, which adds to the list.
CommandLine::Result CommandLine::Parse(const std::vector<std::string>& args, const Environment& env) {
    Result result;
    LaunchOptions& options = result.options;
    auto fail = [&](std::string message) {
        result.outcome = Outcome::Error;
        result.error = std::move(message);
        return result;
    };

    // Help is looked for before anything is parsed, so it wins over errors elsewhere: "--bogus
    // --help" prints the list. It is found even where a value would stand, and "-h" is known only
    // here, not in the table.
    for (const std::string& arg : args)
        if (arg == "--help" || arg == "-h") {
            result.outcome = Outcome::Help;
            return result;
        }

    for (size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        std::string_view name = arg;
        std::optional<std::string_view> inlineValue;
        // Only the first equals sign splits, so "--data-dir=/a=b" keeps "/a=b" as its value.
        if (size_t equals = arg.find('='); arg.starts_with("--") && equals != std::string_view::npos) {
            name = arg.substr(0, equals);
            inlineValue = arg.substr(equals + 1);
        }
        const Flag* flag = FindFlag(name);
        if (!flag) {
            if (arg.starts_with("-")) return fail("unknown flag \"" + std::string(name) + "\"");
            return fail("unexpected argument \"" + std::string(arg) + "\"");
        }
        std::string_view value;
        if (flag->valueName) {
            // A following argument that begins with two dashes is taken as the next flag, so such
            // a value has to be written with an equals sign. A single dash is let through:
            // "--levels -5" reaches the number check and gets its message about the range.
            if (inlineValue) {
                value = *inlineValue;
            } else if (i + 1 < args.size() && !std::string_view(args[i + 1]).starts_with("--")) {
                value = args[++i];
            } else {
                return fail(std::string(flag->name) + ": needs a value (" + flag->valueName + ")");
            }
            // Catches "--seed=" and an empty argument alike. It also lets an empty folder in the
            // options mean "not given" further down.
            if (value.empty()) return fail(std::string(flag->name) + ": needs a value (" + flag->valueName + ")");
        } else if (inlineValue) {
            return fail(std::string(flag->name) + ": takes no value");
        }
        if (std::string error = flag->apply(options, value); !error.empty()) return fail(error);
    }

    // Checked after the loop so that the order of flags does not matter: "--levels 5 --autoplay"
    // is as good as the reverse.
    if (std::string error = CheckCombinations(options); !error.empty()) return fail(error);

    if (!options.seedGiven) options.seed = env.clockSeed;
    if (options.dataDir.empty()) options.dataDir = DefaultDataDir(env);
    // Only a folder named by the user is refused here. The default may not exist either, but it is
    // passed on so that loading can report it.
    if (options.contentDir.empty()) {
        options.contentDir = DefaultContentDir(env);
    } else if (env.isDirectory && !env.isDirectory(options.contentDir)) {
        return fail("--content: \"" + options.contentDir + "\" is not a folder");
    }
    return result;
}

// Skips argv[0], the program's own name.
CommandLine::Result CommandLine::Parse(int argc, char** argv, const Environment& env) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return Parse(args, env);
}

std::string CommandLine::HelpText() {
    std::string text =
        "usage: kuji [flags]\n"
        "Without flags: the game in a window, in real time.\n\n"
        "flags:\n";
    size_t width = 0;
    auto label = [](const Flag& flag) {
        return std::string(flag.name) + (flag.valueName ? std::string(" ") + flag.valueName : std::string());
    };
    // The first pass finds the widest label so that the help column lines up. "--experiment
    // NAME[,NAME]" has 24 characters, so "--seed S" with 8 is followed by 24 - 8 + 2 = 18 spaces.
    // Being the maximum, width keeps that unsigned subtraction from going below zero.
    for (const Flag& flag : Flags()) width = std::max(width, label(flag).size());
    for (const Flag& flag : Flags()) {
        std::string left = label(flag);
        text += "  " + left + std::string(width - left.size() + 2, ' ') + flag.help + "\n";
    }
    text += "\nexit codes: 0 done, 1 failure at run time, 2 bad command line\n";
    return text;
}

}  // namespace kuji::app
