#include "app/AutoplayTactics.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace kuji::app {
namespace {

using Situation = AutoplayTactics::Situation;

Situation Facing(int inReach, float nearest, float threat) {
    Situation situation;
    situation.inReach = inReach;
    situation.nearest = nearest;
    situation.threat = threat;
    return situation;
}

// What a player does in front of each situation, with a fresh tally (nothing tried yet).
TEST(AutoplayTacticsTest, TheSituationPicksTheCode) {
    struct Case {
        const char* what;
        Situation situation;
        const char* letters;
        const char* code;
    };
    Situation close = Facing(1, 5.0f, 5.0f);
    Situation closeAfterFreeze = close;
    closeAfterFreeze.controlRecently = true;
    Situation crowd = Facing(4, 12.0f, 12.0f);
    Situation armoured = Facing(1, 12.0f, 12.0f);
    armoured.armored = 1;
    armoured.nearestArmored = true;
    Situation boss = Facing(1, 14.0f, 14.0f);
    boss.boss = true;
    boss.controlRecently = true;
    const Case cases[] = {
        {"an enemy about to strike is frozen with the rest", close, "ABC", "ACB"},
        {"frozen a moment ago: the fire ball", closeAfterFreeze, "ABC", "ABC"},
        {"a crowd coming is frozen first", crowd, "ABCD", "ACB"},
        {"armour with time to spare: a piercing power", armoured, "ABC", "CAB"},
        {"armour, fourth sign: the first piercing power of the table", armoured, "ABCD", "CAB"},
        {"a boss, frozen already: what strikes", boss, "ABC", "ABC"},
    };
    for (const Case& c : cases) {
        AutoplayTactics tactics;
        EXPECT_EQ(tactics.Choose(c.situation, c.letters), c.code) << c.what;
    }
}

// Calm moments go round the codes the signs make, least tried first, and never use a sign the
// level does not show.
TEST(AutoplayTacticsTest, CalmMomentsTryEveryCodeInTurn) {
    AutoplayTactics tactics;
    Situation calm = Facing(2, 15.0f, 15.0f);
    std::set<std::string> chosen;
    for (int cast = 0; cast < 10; ++cast) {
        std::string code = tactics.Choose(calm, "ABC");
        EXPECT_EQ(code.find('D'), std::string::npos) << code;
        chosen.insert(code);
        tactics.Cast(code);
        tactics.Hit(code);
    }
    EXPECT_EQ(chosen, (std::set<std::string>{"ABC", "CBA", "ACB", "BAC", "BCA"}));
}

// Under pressure the code that hit most often wins over one that keeps missing.
TEST(AutoplayTacticsTest, UnderPressureTheCodeThatHitsWins) {
    AutoplayTactics tactics;
    for (int cast = 0; cast < 4; ++cast) {
        tactics.Cast("ABC");
        tactics.Cast("CBA");
        tactics.Hit("CBA");
    }
    Situation pressed = Facing(2, 9.0f, 9.0f);
    pressed.controlRecently = true;
    EXPECT_EQ(tactics.Choose(pressed, "ABC"), "CBA");
}

TEST(AutoplayTacticsTest, TheReportNamesEachCodeAndWhatNeverWorked) {
    AutoplayTactics tactics;
    tactics.Cast("ABC");
    tactics.Hit("ABC");
    tactics.Cast("CBA");
    EXPECT_EQ(tactics.Report("ABC"), "ABC FireBall 1/1, CBA Laser 0/1, ACB Paralysis 0/0, BAC Pistols 0/0, "
                                     "CAB Mutation 0/0, BCA InvokeBugs 0/0");
    EXPECT_EQ(tactics.Missed("ABC"), (std::vector<std::string>{"CBA"}));
    EXPECT_EQ(tactics.Unused("ABC"), (std::vector<std::string>{"ACB", "BAC", "CAB", "BCA"}));
    EXPECT_EQ(tactics.Unused("ABCD").size(), 21u);
}

}  // namespace
}  // namespace kuji::app
