// The character's sound cues: vibration, camera shake, effects, volumes and pitch ranges.
#include <gtest/gtest.h>

#include <optional>

#include "engine/audio/AudioClip.h"
#include "tests/game/flow/FlowWorld.h"

namespace {

using engine::ImpactKind;
using flow::FlowWorld;
using flow::kFrame;

// One effect that a cue must start: its channel, its exact volume, and the range in which its
// pitch may fall.
struct Expected {
    const char* effect;
    float volume;
    float pitchMin;
    float pitchMax;
};

// The two shake settings that differ between cues; the delay, the repeat count and the step are
// the same for all and are checked as constants in the test.
struct Shake {
    float duration;
    float strength;
};

// What one cue is expected to do. An empty impact or shake means that none may happen. The delta
// is the shortest time in seconds between two impacts of the cue, and the effects are listed in
// the order in which they must start.
struct CueCase {
    const char* cue;
    std::optional<ImpactKind> impact;
    float delta;
    std::optional<Shake> shake;
    std::vector<Expected> effects;
};

void PrintTo(const CueCase& cueCase, std::ostream* os) { *os << cueCase.cue; }

// One constant serves both optional columns of the table, since nullopt converts to an empty
// optional of either type.
constexpr std::nullopt_t kNone = std::nullopt;
constexpr ImpactKind kSoft = ImpactKind::Soft;
constexpr ImpactKind kMedium = ImpactKind::Medium;
constexpr ImpactKind kHeavy = ImpactKind::Heavy;

// Fills in the common case, full volume with a pitch from 0.8 to 1.2, so a table row spells out
// only what departs from it.
Expected Fx(const char* effect, float volume = 1.0f, float pitchMin = 0.8f, float pitchMax = 1.2f) {
    return {effect, volume, pitchMin, pitchMax};
}

// Every cue played straight away, as the design's table gives it.
const std::vector<CueCase> kCues = {
    {"PlayLandingSound", kNone, 0, kNone, {Fx("Landing", 1, 1.0f, 1.2f)}},
    {"PlaySignSound", kNone, 0, kNone, {Fx("Sign", 1, 0.9f, 1.2f)}},
    {"PlayFailCastSound", kNone, 0, kNone, {Fx("FailCast", 1, 1.0f, 1.2f)}},
    {"PlayFireBallSound", kSoft, 2, kNone, {Fx("FireBall")}},
    {"PlayLaserSound", kMedium, 0.03f, kNone, {Fx("Laser")}},
    {"PlayParalysisSound", kMedium, 0.03f, kNone, {Fx("Paralysis")}},
    {"PlaySinglePistolSound", kSoft, 0.03f, kNone, {Fx("SinglePistol")}},
    {"PlayInvokeBugsSound", kMedium, 0.03f, kNone, {Fx("Bats")}},
    {"PlayShootingBallsSound", kSoft, 0.03f, kNone, {Fx("ShootingBalls")}},
    {"PlayInvokeQueenBugsSound", kHeavy, 0.03f, kNone, {Fx("InvokeQueenBug")}},
    {"PlayShurikensSound", kSoft, 0.03f, kNone, {Fx("Shurikens")}},
    {"PlayShurikensImpactSound", kNone, 0, kNone, {Fx("ShurikenImpact", 0.3f)}},
    {"PlayTornadoSound", kNone, 0, kNone, {Fx("Tornado")}},
    {"PlayFirePunchSound", kHeavy, 2, Shake{0.5f, 0.15f}, {Fx("FirePunch")}},
    {"PlayBallRaitonSound", kNone, 0, kNone, {Fx("BallRaiton")}},
    {"PlayBallRaitonLaunchSound", kSoft, 0.03f, kNone, {Fx("Mutation")}},
    {"PlayBlackHoleSound", kSoft, 0.03f, kNone, {Fx("BlackHole")}},
    {"PlayBubbleBlastSound", kSoft, 0.03f, kNone, {Fx("BubbleBlast")}},
    {"PlayExplosionSound", kHeavy, 0.03f, kNone, {Fx("Explosion2")}},
    {"PlayGloveSound", kNone, 0, kNone, {Fx("Glove")}},
    {"PlayExplosionMeteor", kHeavy, 0.03f, kNone, {Fx("ExplosionMeteor")}},
    {"PlayPowerCharge", kSoft, 1, kNone, {Fx("PowerCharge")}},
    {"PlayIceCharge", kSoft, 1, kNone, {Fx("ChargeIce", 1, 1.0f, 1.0f)}},
    {"PlayIceExplosion", kHeavy, 0.03f, kNone, {Fx("IceExplosion")}},
    {"PlayExplosionSimple", kMedium, 0.03f, kNone, {Fx("Explosion")}},
    {"PlayResized", kSoft, 0.03f, kNone, {Fx("Resized")}},
    {"PlayBreakArmor", kNone, 0, kNone, {Fx("BreakArmor")}},
    {"PlayFoot", kNone, 0, kNone, {Fx("Foot", 0.0f, 0.3f, 1.2f)}},
    {"PlaySmokeNinja", kNone, 0, kNone, {Fx("Mutation", 0.5f, 1.1f, 1.6f)}},
    {"PlayKatanaDraw", kNone, 0, kNone, {Fx("SaberDraw")}},
    {"PlayKatanaSwing", kSoft, 0.03f, kNone, {Fx("Swing")}},
    {"PlayLaserMutation", kSoft, 0.03f, kNone, {Fx("LaserMutation")}},
    {"PlayBumper", kSoft, 0.03f, kNone, {Fx("Bumper")}},
    {"PlayCharm", kSoft, 0.03f, kNone, {Fx("Charm")}},
    {"PlayDarkHands", kNone, 0, kNone, {Fx("Bumper", 0.5f, 0.3f, 0.6f)}},
    {"PlayDarkHandsLaunch", kSoft, 0.03f, kNone, {Fx("Bumper", 0.8f)}},
    {"PlayKunaiRain", kNone, 0, kNone, {Fx("Shurikens", 0.5f, 0.3f, 0.7f)}},
    {"PlayKunaiImpact", kNone, 0, kNone, {Fx("ShurikenImpact", 0.1f)}},
    {"PlayEdoTensei", kSoft, 0.03f, kNone, {Fx("EdoTensei")}},
    {"PlayCoin", kNone, 0, kNone, {Fx("Coin")}},
    {"PlaySplash", kHeavy, 2, kNone, {Fx("Watercanon"), Fx("Splash")}},
    {"PlayBoost", kNone, 0, kNone, {Fx("Boost")}},
    {"PlayUltimateReady", kNone, 0, kNone, {Fx("UltimateReady"), Fx("Explosion2")}},
    {"PlayFireLaser", kHeavy, 2, kNone, {Fx("Flamethrower")}},
    {"PlayEarthQuake", kNone, 0, kNone, {Fx("EarthQuake")}},
    {"PlaySwordImpact", kHeavy, 0.03f, Shake{0.2f, 0.125f}, {Fx("SwordClash")}},
    {"PlayUnrollingScroll", kNone, 0, kNone, {Fx("UnrollingScroll")}},
};

class SoundCue : public testing::TestWithParam<CueCase> {
protected:
    // Calls the cue by name, as an animation event does, and returns what it started.
    std::vector<flow::PlayedEffect> Call(const char* cue) {
        // Drops whatever was started earlier, so that the value returned belongs to this call
        // alone.
        world.NewEffects();
        // An expectation and not an assertion, because a GoogleTest assertion returns without a
        // value and so cannot stand in a function that returns one. After an unknown name the test
        // carries on with what was recorded.
        EXPECT_TRUE(world.cues->CallOperation(cue)) << cue << " is not an operation";
        return world.NewEffects();
    }

    FlowWorld world;
};

TEST_P(SoundCue, PlaysItsVibrationShakeAndEffects) {
    const CueCase& cueCase = GetParam();
    world.Frames(1);
    // Clears impacts left from the start of the world; those recorded afterwards come from the
    // cue.
    world.haptics.Clear();
    auto played = Call(cueCase.cue);

    if (cueCase.impact)
        EXPECT_EQ(world.haptics.impacts, std::vector<ImpactKind>{*cueCase.impact});
    else
        EXPECT_TRUE(world.haptics.impacts.empty());

    // The shaker's node doubles as its switch: it must be active right after a cue that shakes and
    // stay inactive after one that does not.
    EXPECT_EQ(world.shaker->GetNode()->ActiveSelf(), cueCase.shake.has_value());
    if (cueCase.shake) {
        EXPECT_FLOAT_EQ(world.shaker->shakeDuration, cueCase.shake->duration);
        EXPECT_FLOAT_EQ(world.shaker->shakeDelay, 0.0f);
        EXPECT_EQ(world.shaker->shakeRepeat, 1);
        EXPECT_FLOAT_EQ(world.shaker->shakeStrength, cueCase.shake->strength);
        EXPECT_FLOAT_EQ(world.shaker->shakeStep, 0.03f);
        EXPECT_EQ(world.shaker->cameraToShake.Get(), world.camera);
    }

    // Asserted, because the loop below uses the same index for both lists.
    ASSERT_EQ(played.size(), cueCase.effects.size());
    for (size_t i = 0; i < played.size(); ++i) {
        SCOPED_TRACE(cueCase.effects[i].effect);
        EXPECT_EQ(played[i].channel, cueCase.effects[i].effect);
        EXPECT_FLOAT_EQ(played[i].volume, cueCase.effects[i].volume);
        EXPECT_GE(played[i].pitch, cueCase.effects[i].pitchMin);
        EXPECT_LE(played[i].pitch, cueCase.effects[i].pitchMax);
    }
}

// Repeated cues vary: each play draws its pitch anew over the whole range (or stays exactly at a
// fixed pitch). The haptic impact is throttled by the cue's delta.
TEST_P(SoundCue, RepeatsWithFreshPitchesAndThrottledImpacts) {
    const CueCase& cueCase = GetParam();
    world.Frames(1);
    // This first call starts the throttle. Its own impact is cleared on the next line, so the
    // final count covers only the 18 repeats and the one late call.
    Call(cueCase.cue);
    world.haptics.Clear();
    constexpr int kRepeats = 18;  // 3 frames apart: within 0.9 s
    std::vector<std::vector<float>> pitches(cueCase.effects.size());
    for (int i = 0; i < kRepeats; ++i) {
        // Three frames are 0.05 s, longer than the common delta of 0.03 s, so the cues with that
        // delta give an impact at every repeat.
        world.Frames(3);
        auto played = Call(cueCase.cue);
        ASSERT_EQ(played.size(), cueCase.effects.size());
        for (size_t e = 0; e < played.size(); ++e) pitches[e].push_back(played[e].pitch);
    }
    for (size_t e = 0; e < pitches.size(); ++e) {
        const Expected& expected = cueCase.effects[e];
        SCOPED_TRACE(expected.effect);
        auto [low, high] = std::minmax_element(pitches[e].begin(), pitches[e].end());
        float width = expected.pitchMax - expected.pitchMin;
        EXPECT_GE(*low, expected.pitchMin);
        EXPECT_LE(*high, expected.pitchMax);
        // Asks for draws near both ends, which a pitch drawn once and reused would not give. For a
        // range of 0.8 to 1.2 the lowest must be at most 0.94 and the highest at least 1.06. If
        // the draws are uniform, all 18 miss one of these ends with a chance of 0.65 to the 18th
        // power, about 0.0004. A fixed pitch has width 0, so the bounds close on that single
        // value.
        EXPECT_LE(*low, expected.pitchMin + 0.35f * width);
        EXPECT_GE(*high, expected.pitchMax - 0.35f * width);
    }
    world.RunFor(0.6f);  // 1.5 s after the first call
    Call(cueCase.cue);
    // A delta of 0.03 lets through all 18 repeats and the late call, 19 in all. A delta of 1
    // blocks the repeats, which end 0.9 s after the first call, and lets the one at 1.5 s through.
    // A delta of 2 blocks them all. The case of 1 also shows that a blocked call does not restart
    // the wait, since the late call comes only 0.6 s after the last repeat.
    size_t expectedImpacts = !cueCase.impact ? 0 : cueCase.delta < 0.05f ? kRepeats + 1 : cueCase.delta <= 1.5f ? 1 : 0;
    EXPECT_EQ(world.haptics.impacts.size(), expectedImpacts);
}

INSTANTIATE_TEST_SUITE_P(Cues, SoundCue, testing::ValuesIn(kCues),
                         [](const auto& info) { return std::string(info.param.cue); });

// Only the character labelled "skin4" jumps with the higher voice.
TEST(SoundCues, JumpVoiceFollowsTheCharacter) {
    struct Voice {
        const char* label;
        float pitchMin;
        float pitchMax;
    };
    // The label "skin44" begins with "skin4" but must keep the ordinary voice, so the label has to
    // be compared as a whole and not by its beginning.
    for (const Voice& voice : {Voice{"skin0", 1.0f, 1.2f}, Voice{"skin4", 1.5f, 1.7f}, Voice{"skin44", 1.0f, 1.2f}}) {
        SCOPED_TRACE(voice.label);
        FlowWorld world;
        world.Frames(1);
        world.rig->GetCharacter()->label = voice.label;
        // Both start outside any expected pitch, on the wrong side, so the first play replaces
        // them.
        float low = 10.0f, high = 0.0f;
        for (int i = 0; i < 12; ++i) {
            world.Frames(3);
            world.NewEffects();
            ASSERT_TRUE(world.cues->CallOperation("PlayJumpSound"));
            auto played = world.NewEffects();
            ASSERT_EQ(played.size(), 1u);
            EXPECT_EQ(played[0].channel, "Jumping");
            EXPECT_FLOAT_EQ(played[0].volume, 1.0f);
            low = std::min(low, played[0].pitch);
            high = std::max(high, played[0].pitch);
        }
        // The two voice ranges do not overlap, so checking the extremes of the 12 plays is enough
        // to tell one voice from the other.
        EXPECT_GE(low, voice.pitchMin);
        EXPECT_LE(high, voice.pitchMax);
        EXPECT_TRUE(world.haptics.impacts.empty());
    }
}

TEST(SoundCues, CastSoundComesLaterAndDiesWithItsComponent) {
    FlowWorld world;
    world.Frames(1);
    world.NewEffects();
    ASSERT_TRUE(world.cues->CallOperation("PlayCastSound"));
    world.Frames(1);
    EXPECT_TRUE(world.NewEffects().empty());
    // One frame has passed since the call, so the moment of the call is a frame back from now.
    double called = world.Now() - kFrame;
    // The condition itself empties the record of effects when it finds the sound. That is why the
    // volume and pitch are read from the "Cast" channel afterwards and not from a played effect.
    double heard = world.TimeWhen([&] { return !world.NewEffects().empty(); }, 1.0f);
    EXPECT_NEAR(heard - called, 0.2, 1.5 * kFrame);
    const auto& cast = world.sound->Channels().at("Cast");
    EXPECT_FLOAT_EQ(cast.source->volume, 1.0f);
    EXPECT_GE(cast.source->pitch, 0.9f);
    EXPECT_LE(cast.source->pitch, 1.1f);

    world.cues->PlayCastSound();
    // Three frames, 0.05 s, keep the second cast well inside its 0.2 s delay, so the component is
    // destroyed while the sound is still pending. The half second that follows is long enough for
    // it to have been heard.
    world.Frames(3);
    engine::DestroyImmediate(world.cues);
    world.RunFor(0.5f);
    EXPECT_TRUE(world.NewEffects().empty()) << "lost with the component";
}

// Each enemy's mutation sounds from the enemy, on a channel of its own.
TEST(SoundCues, MutationSoundFollowsItsEnemyOnItsOwnChannel) {
    FlowWorld world;
    world.Frames(1);
    engine::Scene& scene = world.engine.GetScene();
    engine::Node* first = scene.CreateNode("EnemyA", world.trash);
    engine::Node* second = scene.CreateNode("EnemyB", world.trash);
    world.NewEffects();
    world.haptics.Clear();
    world.cues->PlayMutationSound(first);
    // The second enemy goes through the call by name with an object as its argument, so both ways
    // into the cue are covered.
    ASSERT_TRUE(world.cues->CallOperation("PlayMutationSound", engine::Ref<engine::Object>(second)));
    world.cues->PlayMutationSound(first);  // throttled on its own channel
    world.cues->PlayBallRaitonLaunchSound();  // the flat "Mutation" channel is another one

    auto played = world.NewEffects();
    // Four calls but three effects: the repeat for the first enemy is dropped, while the second
    // enemy and the flat sound are not held back by it.
    ASSERT_EQ(played.size(), 3u);
    for (int i = 0; i < 2; ++i) {
        engine::Node* enemy = i == 0 ? first : second;
        SCOPED_TRACE(enemy->Name());
        // The instance id in the channel name keeps enemies apart even if their nodes share a
        // name.
        EXPECT_EQ(played[i].channel, "Mutation" + std::to_string(enemy->InstanceId()));
        EXPECT_FLOAT_EQ(played[i].volume, 1.0f);
        EXPECT_GE(played[i].pitch, 1.0f);
        EXPECT_LE(played[i].pitch, 1.2f);
        // The source hangs under the enemy at local zero, so the sound moves with it.
        EXPECT_EQ(played[i].source->GetNode()->Parent(), enemy);
        EXPECT_EQ(played[i].source->GetNode()->LocalPosition(), engine::Vec3{0.0f});
        // A blend of 1 makes the sound fully positional; the flat channel below has 0 and is heard
        // the same from everywhere.
        EXPECT_FLOAT_EQ(played[i].source->spatialBlend, 1.0f);
        EXPECT_FLOAT_EQ(played[i].source->maxDistance, 500.0f);
        EXPECT_FALSE(played[i].source->loop);
    }
    EXPECT_EQ(played[2].channel, "Mutation");
    EXPECT_FLOAT_EQ(played[2].source->spatialBlend, 0.0f);
    // No frame runs between the four calls, so they all fall within one throttle interval and a
    // single impact is left.
    EXPECT_EQ(world.haptics.impacts, std::vector<ImpactKind>{ImpactKind::Soft}) << "one soft impact per 0.03 s";
}

// The clips behind every cue and gate effect exist and make a sound of a sensible length.
TEST(SoundCues, EveryCueEffectIsAnAudibleClip) {
    engine::AudioLibrary::SetContentRoot(KUJI_CONTENT_DIR);
    // The effects that the table does not cover are named by hand; the rest are gathered from the
    // table. A name that occurs more than once is merely checked again.
    std::vector<std::string> names = {"Jumping", "Cast", "Mutation", "GatesUnlock", "GatesSqueak"};
    for (const CueCase& cueCase : kCues)
        for (const Expected& effect : cueCase.effects) names.push_back(effect.effect);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        engine::AudioClip* clip = engine::AudioLibrary::Load("Sounds/Effects/" + name);
        ASSERT_NE(clip, nullptr);
        EXPECT_GT(clip->Length(), 0.02f);
        EXPECT_LT(clip->Length(), 2.5f);
        // The lower limit catches a clip that loads but is silent; the upper one is full scale.
        EXPECT_GT(clip->Peak(), 0.1f);
        EXPECT_LE(clip->Peak(), 1.0f);
    }
}

}  // namespace
