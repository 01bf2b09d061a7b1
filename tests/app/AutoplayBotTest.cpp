#include "app/AutoplayBot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/framework/VDBehaviour.h"

namespace kuji::app {
namespace {

using Outcome = AutoplayBot::Outcome;

TEST(AutoplayBotTest, LevelLinesReadAsTheRunsLog) {
    struct Case {
        AutoplayBot::LevelResult result;
        const char* line;
    };
    const Case cases[] = {
        {{3, Outcome::Won, 41.23}, "level 3: won in 41.2 s game time"},
        {{1, Outcome::Lost, 7.0}, "level 1: lost after 7.0 s game time"},
        {{12, Outcome::TimedOut, 300.4}, "level 12: not finished within 300 s game time"},
    };
    for (const Case& c : cases) EXPECT_EQ(AutoplayBot::FormatLine(c.result, 300.0f), c.line);
}

// Without a game the bot gives up after its timeout, says so, and fails the run.
TEST(AutoplayBotTest, NoGameInTheSceneEndsTheRunAsFailed) {
    VDBehaviour::ClearRegistry();
    std::vector<std::string> lines;
    AutoplayBot::Settings settings;
    settings.noGameTimeout = 1.0f;
    AutoplayBot bot(settings, [&](const std::string& line) { lines.push_back(line); });
    for (int frame = 0; frame < 30; ++frame) bot.AfterFrame(1.0f / 60.0f);
    EXPECT_FALSE(bot.Done());
    for (int frame = 0; frame < 40; ++frame) bot.AfterFrame(1.0f / 60.0f);
    EXPECT_TRUE(bot.Done());
    EXPECT_EQ(bot.ExitCode(), 1);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "autoplay: no game in the scene; nothing to play");
}

}  // namespace
}  // namespace kuji::app
