#include "app/AutoplayTactics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace kuji::app {
namespace {

using Situation = AutoplayTactics::Situation;

// `slack`: seconds to spare once every one of them is struck down with the fire ball.
Situation Facing(int inReach, float nearest, float threat, float slack) {
    Situation situation;
    situation.inReach = inReach;
    situation.coming = inReach;
    situation.nearest = nearest;
    situation.threat = threat;
    situation.slack = slack;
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
    Situation two = Facing(2, 5.0f, 5.0f, 0.5f);
    Situation twoAfterFreeze = two;
    twoAfterFreeze.controlRecently = true;
    Situation alone = Facing(1, 5.0f, 5.0f, 0.5f);
    Situation crowd = Facing(4, 12.0f, 12.0f, -2.0f);
    Situation tight = Facing(2, 12.0f, 12.0f, 2.0f);
    Situation armoured = Facing(1, 12.0f, 12.0f, 3.0f);
    armoured.armored = 1;
    armoured.nearestArmored = true;
    Situation boss = Facing(1, 14.0f, 14.0f, 5.0f);
    boss.boss = true;
    boss.controlRecently = true;
    Situation bossComing = boss;
    bossComing.controlRecently = false;
    const Case cases[] = {
        {"two about to strike are frozen", two, "ABC", "ACB"},
        {"frozen a moment ago: the fire ball", twoAfterFreeze, "ABC", "ABC"},
        {"one alone about to strike: the fire ball", alone, "ABC", "ABC"},
        {"a crowd that cannot all be shot in time is frozen first", crowd, "ABCD", "ACB"},
        {"little time to spare: only the fire ball", tight, "ABCD", "ABC"},
        {"armour with time to spare: a piercing power", armoured, "ABC", "CAB"},
        {"armour, fourth sign: the first piercing power of the table", armoured, "ABCD", "CAB"},
        {"a boss coming is frozen", bossComing, "ABC", "ACB"},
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
    Situation calm = Facing(2, 15.0f, 15.0f, 8.0f);
    std::set<std::string> chosen;
    for (int cast = 0; cast < 10; ++cast) {
        std::string code = tactics.Choose(calm, "ABC");
        EXPECT_EQ(code.find('D'), std::string::npos) << code;
        chosen.insert(code);
        tactics.Cast(code);
        tactics.Hit(code);
    }
    EXPECT_EQ(chosen, (std::set<std::string>{"ABC", "CBA", "ACB", "BAC", "CAB", "BCA"}));
}

// Under pressure the code that hit most often wins over one that keeps missing.
TEST(AutoplayTacticsTest, UnderPressureTheCodeThatHitsWins) {
    AutoplayTactics tactics;
    for (int cast = 0; cast < 4; ++cast) {
        tactics.Cast("ABC");
        tactics.Cast("CBA");
        tactics.Hit("CBA");
    }
    Situation unhurried = Facing(2, 9.0f, 9.0f, 3.0f);
    unhurried.controlRecently = true;
    EXPECT_EQ(tactics.Choose(unhurried, "ABC"), "CBA");
}

// The slack: enemies struck down in turn, the most urgent first, each fire ball taking its time;
// armour and a boss's health take more than one.
TEST(AutoplayTacticsTest, TheSlackIsTheTimeToSpareOnceEveryEnemyIsShot) {
    using Threat = AutoplayTactics::Threat;
    const float near = AutoplayTactics::SureCast(9.0f);
    EXPECT_GT(near, AutoplayTactics::SureCast(0.0f));
    EXPECT_FLOAT_EQ(AutoplayTactics::Slack({}), 1e9f);
    EXPECT_FLOAT_EQ(AutoplayTactics::Slack({Threat{10.0f, 9.0f, 1}}), 10.0f - near);
    // The later one is shot second: its time counts both casts.
    EXPECT_FLOAT_EQ(AutoplayTactics::Slack({Threat{20.0f, 9.0f, 1}, Threat{4.0f, 9.0f, 1}}),
                    std::min(4.0f - near, 20.0f - 2.0f * near));
    EXPECT_FLOAT_EQ(AutoplayTactics::Slack({Threat{10.0f, 9.0f, 2}}), 10.0f - 2.0f * near);
    EXPECT_LT(AutoplayTactics::Slack({Threat{1.0f, 9.0f, 1}}), 0.0f);
}

// A code never seen to hit is tried in a calm moment even if it is not what the moment asks
// for; once it hit, it waits for its kind of moment.
TEST(AutoplayTacticsTest, CalmMomentsTryCodesNeverSeenToHit) {
    AutoplayTactics tactics;
    Situation calm = Facing(1, 15.0f, 15.0f, 8.0f);
    for (const char* code : {"ABC", "CBA", "ACB", "BAC", "BCA"}) {
        tactics.Cast(code);
        tactics.Hit(code);
    }
    EXPECT_EQ(tactics.Choose(calm, "ABC"), "CAB");  // armour-piercing, with no armour in sight
    tactics.Cast("CAB");
    tactics.Hit("CAB");
    EXPECT_NE(tactics.Choose(calm, "ABC"), "CAB");
}

// A code that missed (the bug queen cast at enemies far off) is not wasted on far enemies again:
// its next try waits for enemies held close by, where its swarm reaches them.
TEST(AutoplayTacticsTest, ACodeThatMissedIsTriedAgainOnEnemiesHeldClose) {
    AutoplayTactics tactics;
    for (const AutoplayTactics::Code& code : AutoplayTactics::Codes()) {
        tactics.Cast(code.letters);
        if (code.letters != std::string("BDA")) tactics.Hit(code.letters);
    }
    Situation calmFar = Facing(2, 20.0f, 20.0f, 8.0f);
    Situation heldClose = Facing(2, 6.0f, 1e9f, 4.0f);
    heldClose.coming = 0;
    heldClose.controlRecently = true;
    EXPECT_NE(tactics.Choose(calmFar, "ABCD"), "BDA");
    EXPECT_EQ(tactics.Choose(heldClose, "ABCD"), "BDA");
    Situation pressedClose = Facing(2, 6.0f, 6.0f, 1.0f);
    EXPECT_NE(tactics.Choose(pressedClose, "ABCD"), "BDA");
}

// A black hole opens only where the middle of the screen meets an enemy: with it off every enemy,
// a calm moment tries another code.
TEST(AutoplayTacticsTest, NoBlackHoleWhileTheScreenCentreIsOffEveryEnemy) {
    AutoplayTactics tactics;
    for (const AutoplayTactics::Code& code : AutoplayTactics::Codes())
        if (code.letters != std::string("DAC")) {
            tactics.Cast(code.letters);
            tactics.Hit(code.letters);
        }
    Situation calm = Facing(3, 15.0f, 15.0f, 8.0f);
    EXPECT_EQ(tactics.Choose(calm, "ABCD"), "DAC");  // never tried: first
    calm.centreOnEnemy = false;
    EXPECT_NE(tactics.Choose(calm, "ABCD"), "DAC");
}

// The ultimate's clip and code tie the hands for seconds: only with that much to spare, and not
// once the stage is empty (the level may end before its code goes).
TEST(AutoplayTacticsTest, TheUltimateWaitsForTimeToSpare) {
    EXPECT_FALSE(AutoplayTactics::UltimateAffordable(Facing(2, 12.0f, 12.0f, -0.3f)));
    EXPECT_FALSE(AutoplayTactics::UltimateAffordable(Facing(2, 12.0f, 12.0f, 2.5f)));
    EXPECT_TRUE(AutoplayTactics::UltimateAffordable(Facing(2, 20.0f, 20.0f, 5.0f)));
    EXPECT_FALSE(AutoplayTactics::UltimateAffordable(Situation{}));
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
