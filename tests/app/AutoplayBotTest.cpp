/*
 * Checks the bot's log text and how it ends when there is no game. The format tests build level
 * results by hand and compare whole lines, so a change of wording, order or rounding fails them.
 * The last test drives the bot frame by frame and collects its lines through the callback.
 */
#include "app/AutoplayBot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/framework/VDBehaviour.h"

namespace kuji::app {
namespace {

using Outcome = AutoplayBot::Outcome;

// Map, counts, coins and codes keep their defaults; for such a result the first test expects a
// line without the details after the semicolon.
AutoplayBot::LevelResult Result(int level, Outcome outcome, double seconds) {
    AutoplayBot::LevelResult result;
    result.level = level;
    result.outcome = outcome;
    result.gameSeconds = seconds;
    return result;
}

TEST(AutoplayBotTest, LevelLinesReadAsTheRunsLog) {
    struct Case {
        AutoplayBot::LevelResult result;
        const char* line;
    };
    // Wins and losses show one decimal, so 41.23 reads 41.2; the timeout line shows whole seconds.
    const Case cases[] = {
        {Result(3, Outcome::Won, 41.23), "level 3: won in 41.2 s game time"},
        {Result(1, Outcome::Lost, 7.0), "level 1: lost after 7.0 s game time"},
        {Result(12, Outcome::TimedOut, 300.4), "level 12: not finished within 300 s game time"},
    };
    for (const Case& c : cases) EXPECT_EQ(AutoplayBot::FormatLine(c.result, 300.0f), c.line);
}

// A run's line says what the level was, what it paid and which codes went in; a loss says where.
TEST(AutoplayBotTest, RunLinesTellTheLevelItsCoinsAndItsCodes) {
    struct Case {
        AutoplayBot::LevelResult result;
        const char* line;
    };
    AutoplayBot::LevelResult won = Result(5, Outcome::Won, 34.16);
    won.map = "Map4";
    won.stages = 4;
    won.enemies = 9;
    won.coins = 37;
    won.chestCoins = 20;
    won.totalCoins = 157;
    won.codes = {{"ABC", 5}, {"ACB", 1}};
    // Coins, chest coins and codes stay unset here, which must read as "0 coins", no chest part
    // and "codes none".
    AutoplayBot::LevelResult lost = Result(8, Outcome::Lost, 12.0);
    lost.map = "Map7";
    lost.stages = 5;
    lost.enemies = 13;
    lost.totalCoins = 157;
    lost.cause = "stage 2, a bomber's charge";
    const Case cases[] = {
        {won, "level 5: won in 34.2 s game time; Map4, 4 stages, 9 enemies, 37 coins (+20 from the chest), 157 owned; "
              "codes ABCx5 ACBx1"},
        {lost, "level 8: lost after 12.0 s game time (stage 2, a bomber's charge); Map7, 5 stages, 13 enemies, "
               "0 coins, 157 owned; codes none"},
    };
    for (const Case& c : cases) EXPECT_EQ(AutoplayBot::FormatLine(c.result, 300.0f), c.line);
}

// Without a game the bot gives up after its timeout, says so, and fails the run.
TEST(AutoplayBotTest, NoGameInTheSceneEndsTheRunAsFailed) {
    // The registry is static, so behaviours left by other tests in the process could otherwise be
    // in it.
    VDBehaviour::ClearRegistry();
    std::vector<std::string> lines;
    AutoplayBot::Settings settings;
    settings.noGameTimeout = 1.0f;
    AutoplayBot bot(settings, [&](const std::string& line) { lines.push_back(line); });
    // 30 frames of 1/60 s make 0.5 s, still short of the 1 s timeout.
    for (int frame = 0; frame < 30; ++frame) bot.AfterFrame(1.0f / 60.0f);
    EXPECT_FALSE(bot.Done());
    // 70 frames in all make about 1.17 s, far enough past the timeout that float rounding cannot
    // matter.
    for (int frame = 0; frame < 40; ++frame) bot.AfterFrame(1.0f / 60.0f);
    EXPECT_TRUE(bot.Done());
    EXPECT_EQ(bot.ExitCode(), 1);
    // The frames run after the timeout must not repeat the message.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "autoplay: no game in the scene; nothing to play");
}

}  // namespace
}  // namespace kuji::app
