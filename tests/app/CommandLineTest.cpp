/*
 * Checks how a command line becomes launch options, an error line or the help outcome. A fixed
 * environment replaces the real one, so the expected folders and seed do not depend on the
 * machine. Two parameterized suites pair an argument string with a check of the options or with
 * the exact error text; the plain tests after them cover help and the default folders.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <set>

namespace kuji::app {
namespace {

// The values differ from one another so that a result shows its source: /xdg/kuji comes from
// xdgDataHome, /src/content from the build's path and 777 from the clock.
CommandLine::Environment TestEnvironment() {
    CommandLine::Environment env;
    env.xdgDataHome = "/xdg";
    env.home = "/home/player";
    env.compiledContentDir = "/src/content";
    env.executableDir = "/opt/kuji/bin";
    env.clockSeed = 777;
    // Answers from a fixed set instead of the disk. The text must match exactly, so "/my/content/"
    // would not count as a folder, and a new test that needs an existing folder must add it here.
    env.isDirectory = [](const std::string& path) {
        static const std::set<std::string> folders = {"/src/content", "/opt/kuji/bin/content", "/my/content"};
        return folders.count(path) > 0;
    };
    return env;
}

// Splits at spaces without any quoting, so a test argument cannot contain a space itself. An empty
// line gives no words, which is how the defaults case passes no arguments.
std::vector<std::string> Split(const std::string& line) {
    std::vector<std::string> words;
    size_t start = 0;
    while (start < line.size()) {
        size_t end = line.find(' ', start);
        // The last word has no space after it. Ending it at the line's size puts start one past
        // the size, which stops the loop.
        if (end == std::string::npos) end = line.size();
        // Where two spaces meet, end equals start and no empty word is added.
        if (end > start) words.push_back(line.substr(start, end - start));
        start = end + 1;
    }
    return words;
}

struct AcceptedCase {
    const char* args;
    // A plain function pointer, so the lambdas in the table must not capture anything.
    void (*check)(const LaunchOptions&);
};
// GoogleTest finds this overload through the argument's namespace and names a case by its
// arguments instead of dumping the struct's bytes.
void PrintTo(const AcceptedCase& c, std::ostream* out) { *out << c.args; }

class AppCommandLineAccepts : public testing::TestWithParam<AcceptedCase> {};

TEST_P(AppCommandLineAccepts, StoresTheValues) {
    CommandLine::Result result = CommandLine::Parse(Split(GetParam().args), TestEnvironment());
    // Fatal, so the option checks do not run on a failed parse; the parser's message explains the
    // failure.
    ASSERT_EQ(result.outcome, CommandLine::Outcome::Run) << result.error;
    GetParam().check(result.options);
}

// The seed cases cover both ends of the unsigned 64-bit range, and the rejected table holds the
// neighbours just outside it. Values are given both after a space and after an equals sign.
INSTANTIATE_TEST_SUITE_P(
    Flags, AppCommandLineAccepts,
    testing::Values(
        AcceptedCase{"",
                     [](const LaunchOptions& o) {
                         // No arguments at all. The 0 for frames and for window width cannot be
                         // asked for by flag, since the smallest accepted values are 1 and 64, so
                         // it can mean "not given".
                         EXPECT_FALSE(o.headless);
                         EXPECT_FALSE(o.autoplay);
                         EXPECT_EQ(o.frames, 0);
                         EXPECT_FALSE(o.seedGiven);
                         EXPECT_EQ(o.seed, 777u) << "the clock seed is the default";
                         EXPECT_EQ(o.dataDir, "/xdg/kuji");
                         EXPECT_FALSE(o.dataDirGiven);
                         EXPECT_EQ(o.ads, AdsMode::Ready);
                         EXPECT_FALSE(o.offline);
                         EXPECT_EQ(o.contentDir, "/src/content");
                         EXPECT_EQ(o.windowWidth, 0);
                     }},
        AcceptedCase{"--headless --frames 60",
                     [](const LaunchOptions& o) {
                         EXPECT_TRUE(o.headless);
                         EXPECT_EQ(o.frames, 60);
                     }},
        AcceptedCase{"--autoplay --levels 3",
                     [](const LaunchOptions& o) {
                         EXPECT_TRUE(o.autoplay);
                         EXPECT_EQ(o.levels, 3);
                     }},
        AcceptedCase{"--seed 0",
                     [](const LaunchOptions& o) {
                         // 0 is a valid seed and cannot mark a missing one, hence the separate
                         // seedGiven.
                         EXPECT_TRUE(o.seedGiven);
                         EXPECT_EQ(o.seed, 0u);
                     }},
        AcceptedCase{"--seed 18446744073709551615",
                     [](const LaunchOptions& o) { EXPECT_EQ(o.seed, 18446744073709551615ull); }},
        AcceptedCase{"--seed=42", [](const LaunchOptions& o) { EXPECT_EQ(o.seed, 42u); }},
        AcceptedCase{"--data-dir /tmp/save",
                     [](const LaunchOptions& o) {
                         EXPECT_EQ(o.dataDir, "/tmp/save");
                         // Tells a chosen folder from the default one, which also leaves dataDir
                         // filled.
                         EXPECT_TRUE(o.dataDirGiven);
                     }},
        AcceptedCase{"--frames 5 --screenshot out/shot.PNG",
                     [](const LaunchOptions& o) {
                         EXPECT_EQ(o.frames, 5);
                         // The upper-case ending is accepted and the path is kept as typed.
                         EXPECT_EQ(o.screenshotPath, "out/shot.PNG");
                     }},
        AcceptedCase{"--ads none", [](const LaunchOptions& o) { EXPECT_EQ(o.ads, AdsMode::None); }},
        AcceptedCase{"--ads fail --ads ready",
                     [](const LaunchOptions& o) { EXPECT_EQ(o.ads, AdsMode::Ready) << "the last one wins"; }},
        AcceptedCase{"--offline", [](const LaunchOptions& o) { EXPECT_TRUE(o.offline); }},
        AcceptedCase{"--content /my/content", [](const LaunchOptions& o) { EXPECT_EQ(o.contentDir, "/my/content"); }},
        AcceptedCase{"--experiment ultimate --experiment=ultimate,ultimate",
                     [](const LaunchOptions& o) {
                         // The name comes three times, across two flags and inside one comma list,
                         // and must be stored once.
                         EXPECT_EQ(o.experiments, std::vector<std::string>{"ultimate"}) << "each name once";
                     }},
        AcceptedCase{"--demo --window-size 432x936",
                     [](const LaunchOptions& o) {
                         EXPECT_TRUE(o.demo);
                         EXPECT_EQ(o.windowWidth, 432);
                         EXPECT_EQ(o.windowHeight, 936);
                     }},
        AcceptedCase{"--headless --frame-log frames.txt",
                     [](const LaunchOptions& o) { EXPECT_EQ(o.frameLogPath, "frames.txt"); }}));

struct RejectedCase {
    const char* args;
    const char* message;  // the exact line the player reads
};
void PrintTo(const RejectedCase& c, std::ostream* out) { *out << c.args; }

class AppCommandLineRejects : public testing::TestWithParam<RejectedCase> {};

// Compares the whole message, so rewording an error in the parser needs the same change in the
// table below.
TEST_P(AppCommandLineRejects, WithAMessageNamingTheFlag) {
    CommandLine::Result result = CommandLine::Parse(Split(GetParam().args), TestEnvironment());
    // Not fatal, so a wrong outcome and a wrong message are both reported.
    EXPECT_EQ(result.outcome, CommandLine::Outcome::Error);
    EXPECT_EQ(result.error, GetParam().message);
}

// "--frames --headless" counts as a missing value, while "-3" is taken as the value and fails the
// range. 18446744073709551616 is one above the largest 64-bit number and must be refused, not
// wrapped to 0. Flags that are valid alone are refused in combinations that cannot work, such as
// --screenshot with --headless. A trailing comma in --experiment leaves an empty name, which is
// reported as unknown.
INSTANTIATE_TEST_SUITE_P(
    Errors, AppCommandLineRejects,
    testing::Values(
        RejectedCase{"--bogus", "unknown flag \"--bogus\""},
        RejectedCase{"-x", "unknown flag \"-x\""},
        RejectedCase{"level3", "unexpected argument \"level3\""},
        RejectedCase{"--frames", "--frames: needs a value (N)"},
        RejectedCase{"--frames --headless", "--frames: needs a value (N)"},
        RejectedCase{"--frames=", "--frames: needs a value (N)"},
        RejectedCase{"--frames 0", "--frames: expected a whole number from 1 to 100000000, got \"0\""},
        RejectedCase{"--frames 12x", "--frames: expected a whole number from 1 to 100000000, got \"12x\""},
        RejectedCase{"--frames -3", "--frames: expected a whole number from 1 to 100000000, got \"-3\""},
        RejectedCase{"--seed -1", "--seed: expected a whole number from 0 to 18446744073709551615, got \"-1\""},
        RejectedCase{"--seed 18446744073709551616",
                     "--seed: expected a whole number from 0 to 18446744073709551615, got \"18446744073709551616\""},
        RejectedCase{"--levels 2", "--levels: only works with --autoplay"},
        RejectedCase{"--autoplay --levels none", "--levels: expected a whole number from 1 to 1000000, got \"none\""},
        RejectedCase{"--ads maybe", "--ads: expected ready, none or fail, got \"maybe\""},
        RejectedCase{"--headless=yes", "--headless: takes no value"},
        RejectedCase{"--screenshot shot.jpg --frames 2", "--screenshot: expected a file name ending in .png, got \"shot.jpg\""},
        RejectedCase{"--screenshot shot.png", "--screenshot: needs --frames N to know which frame to save"},
        RejectedCase{"--headless --frames 2 --screenshot shot.png", "--screenshot: needs the window; drop --headless"},
        RejectedCase{"--window-size 400", "--window-size: expected WIDTHxHEIGHT, each from 64 to 16384, got \"400\""},
        RejectedCase{"--window-size 10x900", "--window-size: expected WIDTHxHEIGHT, each from 64 to 16384, got \"10x900\""},
        RejectedCase{"--headless --window-size 400x800", "--window-size: there is no window with --headless"},
        RejectedCase{"--content /nowhere", "--content: \"/nowhere\" is not a folder"},
        RejectedCase{"--frame-log", "--frame-log: needs a value (FILE)"},
        RejectedCase{"--experiment ultimate,turbo", "--experiment: unknown experiment \"turbo\" (known: ultimate)"},
        RejectedCase{"--experiment ultimate,", "--experiment: unknown experiment \"\" (known: ultimate)"}));

// Two of these lines hold a mistake before --help, so the parser may not settle on the first error
// it meets.
TEST(AppCommandLine, HelpWinsOverOtherFlagsAndListsEveryFlag) {
    for (const char* args : {"--help", "-h", "--bogus --help", "--frames x --help"}) {
        EXPECT_EQ(CommandLine::Parse(Split(args), TestEnvironment()).outcome, CommandLine::Outcome::Help) << args;
    }
    std::string help = CommandLine::HelpText();
    // The list is kept by hand: a new flag goes unchecked until it is added here. Entries such as
    // "--levels N" include the placeholder, so renaming that in the help text fails the test too.
    for (const char* flag : {"--headless", "--autoplay", "--levels N", "--seed S", "--data-dir DIR", "--frames N",
                             "--screenshot FILE.png", "--ads ready|none|fail", "--offline", "--content DIR", "--demo", "--overlay",
                             "--window-size WxH", "--frame-log FILE", "--fps N", "--experiment NAME[,NAME]", "ultimate",
                             "--help"})
        EXPECT_NE(help.find(flag), std::string::npos) << flag;
}

struct FolderCase {
    const char* xdg;
    const char* home;
    const char* expected;
};

TEST(AppCommandLine, DefaultDataDirFollowsXdgThenHome) {
    // An absolute XDG value gets "/kuji" added; otherwise the home folder gets
    // "/.local/share/kuji". With both empty, the result is a relative folder.
    const FolderCase cases[] = {
        {"/xdg", "/home/p", "/xdg/kuji"},
        {"", "/home/p", "/home/p/.local/share/kuji"},
        {"relative/xdg", "/home/p", "/home/p/.local/share/kuji"},  // relative XDG values are ignored
        {"", "", "kuji-data"},
    };
    for (const FolderCase& c : cases) {
        // Built afresh for each case, so nothing carries over from the one before.
        CommandLine::Environment env = TestEnvironment();
        env.xdgDataHome = c.xdg;
        env.home = c.home;
        EXPECT_EQ(CommandLine::Parse({}, env).options.dataDir, c.expected) << c.xdg << " / " << c.home;
    }
}

TEST(AppCommandLine, DefaultContentDirFallsBackToTheFolderNextToTheBinary) {
    CommandLine::Environment env = TestEnvironment();
    // This path is not in the test's folder set, so the choice moves on to executableDir plus
    // "/content", which is.
    env.compiledContentDir = "/gone/content";
    EXPECT_EQ(CommandLine::Parse({}, env).options.contentDir, "/opt/kuji/bin/content");
    // Now "/elsewhere/content" is not in the set either.
    env.executableDir = "/elsewhere";
    EXPECT_EQ(CommandLine::Parse({}, env).options.contentDir, "/gone/content")
        << "with neither folder present the build's path is kept so errors name it";
}

}  // namespace
}  // namespace kuji::app
