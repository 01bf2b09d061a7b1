// Sign taps, the per-frame code check and the life of a cast, through the sign buttons' keys.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/audio/RecordingHaptics.h"
#include "tests/game/player/PlayerWorld.h"

namespace {

using player::kFrame;
using player::PlayerWorld;

// Casts skills by tapping sign keys in a PlayerWorld and times what follows. Tapped letters gather
// in the rig's skillName; a full code raises skillInCooldown and greys the signs, the hero's
// animator enters the skill's state or "Fail" after a delay, and the clip's reset clears the names
// and frees the signs. The tests poll with TimeWhen, treat a negative result as "it did not
// happen", and compare moments of the same world clock to within two and a half frames. No world
// is shared between tests, so stored levels and effects do not carry over.
constexpr double kTolerance = 2.5 * kFrame;

// Matches on the channel name alone, so it tells whether a cue was played, not how often.
bool HasEffect(const std::vector<flow::PlayedEffect>& effects, const std::string& name) {
    return std::any_of(effects.begin(), effects.end(), [&](const flow::PlayedEffect& e) { return e.channel == name; });
}

// Looks at direct children only. It also checks, as a side effect, that each one found is
// inactive, so a call can fail the test by itself.
std::vector<std::string> PowerChildren(engine::Node& character) {
    std::vector<std::string> names;
    for (size_t i = 0; i < character.ChildCount(); ++i) {
        engine::Node* child = character.Child(i);
        // Searching backwards from position 0 can match only at the start of the name, which makes
        // this a prefix test.
        if (child->Name().rfind("Power", 0) == 0) {
            names.push_back(child->Name());
            EXPECT_FALSE(child->ActiveSelf()) << child->Name() << " is placed inactive";
        }
    }
    return names;
}

// A failing code has powerId 0 and a null skill; the two go together, since the test picks the
// expected state by powerId and reads skill only when it is not 0.
struct CastCase {
    const char* code;
    int powerId;  // 0: the code fails
    const char* skill;
    const char* placeholder;  // the placeholder the cast sets (hidden, the experiment being off)
};

// GoogleTest finds this by argument-dependent lookup and names a failing case by its code instead
// of dumping the struct's bytes.
void PrintTo(const CastCase& c, std::ostream* os) { *os << c.code; }

class SignCasting : public ::testing::TestWithParam<CastCase> {};

// A code is taken in the frame of its third tap, casts (or fails) 0.5 s later and ends at the
// clip's reset, where every sign turns white again.
TEST_P(SignCasting, CodeRunsFromTapsToReset) {
    const CastCase& c = GetParam();
    const bool fails = c.powerId == 0;
    PlayerWorld world;
    // Level 6 already has the fourth sign, which the codes with a D need.
    world.PlayLevel(6);
    // With all placeholders switched on first, the one the cast hides stands out as the only
    // inactive one.
    for (const char* name : PlayerWorld::kPlaceholders) world.Placeholder(name)->SetActive(true);
    // Throws away what was played while the level started, so that the next call returns the
    // effects of the taps.
    world.NewEffects();

    world.Tap(c.code);
    // The base for the delay below: the third tap's frame has run by now, as the cool-down check
    // right after shows.
    const double taken = world.Now();
    EXPECT_TRUE(world.rig->skillInCooldown);
    EXPECT_EQ(world.rig->skillName, c.code);
    auto effects = world.NewEffects();
    EXPECT_TRUE(HasEffect(effects, "Sign"));
    // The failure cue sounds in the frame the code is taken, unlike the cast cue, which is
    // delayed.
    EXPECT_EQ(HasEffect(effects, "FailCast"), fails);
    EXPECT_FALSE(HasEffect(effects, "Cast"));  // the cast cue comes later
    world.Frames(1);
    EXPECT_FALSE(world.AllSignsWhite());
    // All four signs go grey, including the one that is not part of the three-letter code.
    for (char letter : std::string("ABCD")) EXPECT_TRUE(world.Sign(letter)->IsGray()) << letter;

    std::vector<std::string> powers = PowerChildren(*world.Hero()->GetNode());
    if (fails) {
        EXPECT_TRUE(powers.empty());
    } else {
        // The power object is already under the character here, half a second before the clip
        // starts.
        EXPECT_EQ(powers, std::vector<std::string>{"Power" + std::to_string(c.powerId)});
    }
    for (const char* name : PlayerWorld::kPlaceholders) {
        // The null check has to come first: three of the cases have no placeholder, and a
        // std::string must not be built from a null pointer.
        bool setByThisCast = c.placeholder && std::string(name) == c.placeholder;
        EXPECT_EQ(world.Placeholder(name)->ActiveSelf(), !setByThisCast) << name;
    }

    const std::string state = fails ? "Fail" : c.skill;
    double cast = world.TimeWhen([&] { return world.HeroAnimator()->IsInState(state); });
    ASSERT_GE(cast, 0.0);
    // For a code taken at 2.0 s the state is expected at 2.5 s, give or take the tolerance.
    EXPECT_NEAR(cast - taken, 0.5, kTolerance);
    EXPECT_EQ(world.rig->currentSkill, fails ? "" : c.skill);

    double reset = world.TimeWhen([&] { return !world.rig->skillInCooldown; });
    ASSERT_GE(reset, 0.0);
    // The sign block lasts as long as the clip, so the expected length depends on which of the two
    // clips plays.
    EXPECT_NEAR(reset - cast, fails ? player::kFailLength : player::kCastLength, kTolerance);
    if (!fails) {
        // The probe notes one moment per cast, halfway through the clip, under the skill's name.
        ASSERT_EQ(world.Probe()->moments.size(), 1u);
        EXPECT_EQ(world.Probe()->moments[0].skill, c.skill);
        EXPECT_NEAR(world.Probe()->moments[0].time - cast, player::kCastLength / 2, kTolerance);
    }
    EXPECT_EQ(world.rig->skillName, "");
    EXPECT_EQ(world.rig->currentSkill, "");
    // The reset hides all the placeholders, also those switched on above that this cast never
    // touched.
    for (const char* name : PlayerWorld::kPlaceholders) EXPECT_FALSE(world.Placeholder(name)->ActiveSelf()) << name;
    // The sign colours and the return to Idle are checked a frame after the reset, not in the same
    // one.
    world.Frames(1);
    EXPECT_TRUE(world.AllSignsWhite());
    EXPECT_TRUE(world.HeroAnimator()->IsInState("Idle"));
}

// Two codes share power 7 and set no placeholder, so for them every placeholder must stay on until
// the reset. The last code matches no skill and takes the failing path.
INSTANTIATE_TEST_SUITE_P(Codes, SignCasting,
                         ::testing::Values(CastCase{"ABC", 1, "FireBall", "FireBall"},
                                           CastCase{"CBA", 2, "Laser", "LaserPlaceHolder"},
                                           CastCase{"BDA", 7, "InvokeBugQueen", nullptr},
                                           CastCase{"DAC", 7, "BlackHole", nullptr},
                                           CastCase{"CAD", 0, nullptr, nullptr}));

TEST(SignCastingTiming, CastCueSoundsAFifthOfASecondAfterTheCodeIsTaken) {
    PlayerWorld world;
    world.PlayLevel();
    world.Tap("ABC");
    const double taken = world.Now();
    // Drops the effects of the taps themselves before the polling starts.
    world.NewEffects();
    // Each poll empties the effect list, so a cue is seen in the one frame in which it was played.
    double cue = world.TimeWhen([&] { return HasEffect(world.NewEffects(), "Cast"); });
    ASSERT_GE(cue, 0.0);
    EXPECT_NEAR(cue - taken, 0.2, kTolerance);
}

TEST(SignButtons, ASecondTapOnAUsedSignIsIgnored) {
    PlayerWorld world;
    world.PlayLevel();
    // The second A neither adds a letter nor clears the first: the name stays "A", and a following
    // B makes it "AB".
    world.Tap("AA");
    EXPECT_EQ(world.rig->skillName, "A");
    EXPECT_TRUE(world.Sign('A')->IsGray());
    EXPECT_FALSE(world.Sign('B')->IsGray());
    world.Tap("B");
    EXPECT_EQ(world.rig->skillName, "AB");
}

TEST(SignButtons, TheFourthSignJoinsTheRowFromLevelSix) {
    struct Case {
        int level;
        std::vector<std::string> signs;
    };
    const std::vector<std::string> three{"SignA", "SignB", "SignC"};
    const std::vector<std::string> four{"SignA", "SignB", "SignC", "SignD"};
    // Levels 5 and 6 sit on either side of the change; 1 and 9 show that it holds further away.
    for (const Case& c : {Case{1, three}, Case{5, three}, Case{6, four}, Case{9, four}}) {
        PlayerWorld world;
        world.PlayLevel(c.level);
        EXPECT_EQ(world.PanelNames(), c.signs) << "level " << c.level;
    }
}

// Only the ultimate signs flourish: a shake, a medium vibration and a fire wave 4 units ahead.
TEST(SignButtons, UltimateSignsShakeAndSpawnTheFireWave) {
    // The same checks run for an ultimate sign and a plain one, with the expectation flipped, so
    // the plain sign proves that the effects are absent.
    for (char letter : std::string("EA")) {
        SCOPED_TRACE(std::string("sign ") + letter);
        const bool ultimate = letter == 'E';
        PlayerWorld world;
        world.PlayLevel();
        // E is not in the row of a normal level and has to be added before it can be tapped.
        if (ultimate) world.AddSign('E');
        // Vibrations from the setup must not count towards the tap's.
        world.haptics.Clear();
        ASSERT_FALSE(world.shaker->GetNode()->ActiveSelf());
        world.Tap(std::string(1, letter));
        EXPECT_EQ(world.rig->skillName, std::string(1, letter));
        EXPECT_EQ(world.shaker->GetNode()->ActiveSelf(), ultimate);
        EXPECT_EQ(world.haptics.Count(engine::ImpactKind::Medium), ultimate ? 1u : 0u);
        engine::Node* wave = world.Hero()->GetNode()->Find("FireWave");
        // Stops on a mismatch either way: a missing wave for E or an unwanted one for A.
        ASSERT_EQ(wave != nullptr, ultimate);
        // The position is local to the hero's node, so the wave lies ahead along the hero's own Z
        // axis whichever way it faces.
        if (wave) { EXPECT_EQ(wave->LocalPosition(), engine::Vec3(0, 0, 4)); }
        if (ultimate) {
            EXPECT_FLOAT_EQ(world.shaker->shakeDuration, 0.2f);
            EXPECT_FLOAT_EQ(world.shaker->shakeStrength, 0.05f);
        }
    }
}

// A reset below the stored level hides the placeholders and restores the speed, but the cast goes
// on to the reset that reaches the level.
TEST(SignCastingLevels, EachLevelPlaysOnToItsOwnReset) {
    for (int level = 0; level <= player::kTopLevel; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        PlayerWorld world;
        world.data->SetSkillLevel("Pistols", level);
        world.PlayLevel();
        world.Tap("BAC");
        double cast = world.TimeWhen([&] { return world.HeroAnimator()->IsInState("Pistols"); });
        ASSERT_GE(cast, 0.0);
        // The level's speed is read one frame after the state is entered.
        world.Frames(1);
        const float speed = player::kPistolSpeed[level];
        EXPECT_FLOAT_EQ(world.HeroAnimator()->speed, speed);
        // This placeholder serves as a marker: any reset hides it, so its going inactive dates the
        // first reset even when the cast plays on.
        engine::Node* marker = world.Placeholder("Tornado");
        marker->SetActive(true);

        double firstReset = world.TimeWhen([&] { return !marker->ActiveSelf(); });
        ASSERT_GE(firstReset, 0.0);
        // The first stage runs at the level's speed, so its real length is the stage length
        // divided by that speed.
        EXPECT_NEAR(firstReset - cast, player::kStagedStage / speed, kTolerance);
        EXPECT_FLOAT_EQ(world.HeroAnimator()->speed, 1.0f);
        // At level 0 the first reset is also the last. Above it, the code and the block stay until
        // a later reset.
        EXPECT_EQ(world.rig->skillInCooldown, level > 0);
        EXPECT_EQ(world.rig->skillName, level > 0 ? "BAC" : "");
        world.Frames(1);
        EXPECT_EQ(world.Sign('A')->IsGray(), level > 0);

        // At level 0 the cool-down has already ended, so the first reset is taken as the end.
        double end = level == 0 ? firstReset : world.TimeWhen([&] { return !world.rig->skillInCooldown; });
        ASSERT_GE(end, 0.0);
        // Only the first stage is sped up. At level 2 the total is one stage divided by the speed,
        // plus two stages at speed 1.
        EXPECT_NEAR(end - cast, player::kStagedStage / speed + player::kStagedStage * level, kTolerance);
        EXPECT_EQ(world.rig->skillName, "");
    }
}

// Two signs in the frame that completes a code leave four letters: they fail like an unknown code,
// so the fail gesture's reset frees the buttons.
TEST(SignCastingLimits, FourLettersInOneFrameFailAndUnblock) {
    PlayerWorld world;
    world.PlayLevel(6);
    world.Tap("AB");
    world.NewEffects();
    // Both keys are injected before a frame runs, so the code check first sees the name at four
    // letters and never at three.
    engine::Input::InjectKeyPress("c");
    engine::Input::InjectKeyPress("d");
    world.Frames(1);
    EXPECT_EQ(world.rig->skillName, "ABCD");
    EXPECT_TRUE(world.rig->skillInCooldown);
    EXPECT_TRUE(HasEffect(world.NewEffects(), "FailCast"));
    EXPECT_GE(world.TimeWhen([&] { return world.HeroAnimator()->IsInState("Fail"); }), 0.0);
    EXPECT_GE(world.TimeWhen([&] { return !world.rig->skillInCooldown; }), 0.0);
    EXPECT_EQ(world.rig->skillName, "");
    world.Frames(1);
    EXPECT_TRUE(world.AllSignsWhite());
}

// The cast's delay belongs to the character: a character rebuilt before it runs never casts.
TEST(SignCastingLimits, ANewCharacterDropsTheCastUnderWay) {
    PlayerWorld world;
    world.PlayLevel();
    world.Tap("ABC");
    // 0.2 s falls inside the half second between taking the code and casting, so the cast is still
    // pending when the character is rebuilt.
    world.RunFor(0.2f);
    world.rig->InitCharacter();
    EXPECT_FALSE(world.rig->skillInCooldown);
    EXPECT_EQ(world.rig->skillName, "");
    // Runs well past the moment the cast was due, so a delay that had survived would show in the
    // checks below.
    world.RunFor(1.0f);
    EXPECT_EQ(world.rig->currentSkill, "");
    EXPECT_TRUE(world.HeroAnimator()->IsInState("Idle"));
    EXPECT_TRUE(world.Probe()->moments.empty());
}

}  // namespace
