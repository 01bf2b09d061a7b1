/*
 * Plays short generated clips through AudioSource components in a real engine and scene, stepping
 * time by hand and checking the playback state after each run. The fixture supplies the engine,
 * three clips of known length and helpers to add a source and advance time; a test sets the
 * source's fields, starts it, runs and compares. Distance gain is read straight from the source
 * and needs neither playback nor a frame. Only the device test opens an audio device, so the other
 * tests follow playback without one.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace {

using engine::AudioClip;
using engine::AudioSource;

// Most time checks allow 0.02 s, a little more than one of these steps, so a longer step could
// break them.
constexpr float kDt = 1.0f / 60.0f;

// Silent clips of a given length: playback state does not depend on the samples.
std::unique_ptr<AudioClip> MakeClip(const char* name, float seconds) {
    // The length is seconds times the sample rate, cut to a whole number of samples, and the
    // vector fills them with zeros.
    return std::make_unique<AudioClip>(name, std::vector<int16_t>(static_cast<size_t>(seconds * AudioClip::kSampleRate)));
}

class AudioSourceTest : public ::testing::Test {
protected:
    AudioSourceTest() { engine::Log::SetEcho(false); }
    AudioSource* MakeSource(const char* name = "source") { return scene.CreateNode(name)->AddComponent<AudioSource>(); }
    void Run(float seconds) { engine.RunFor(seconds, kDt); }

    // The order matters: `scene` is a reference taken from `engine`, so the engine must be
    // constructed first. The clips come last and are therefore destroyed before the engine.
    engine::Engine engine;
    engine::Scene& scene = engine.GetScene();
    std::unique_ptr<AudioClip> music = MakeClip("Music", 2.0f);
    std::unique_ptr<AudioClip> blip = MakeClip("Blip", 0.25f);
    std::unique_ptr<AudioClip> boom = MakeClip("Boom", 1.0f);
};

TEST_F(AudioSourceTest, OneShotsLayerOnTopOfTheMainClipAndOfEachOther) {
    AudioSource* source = MakeSource();
    source->clip = music.get();
    source->loop = true;
    source->Play();
    source->PlayOneShot(blip.get());
    source->PlayOneShot(blip.get(), 0.5f);
    source->PlayOneShot(boom.get());
    EXPECT_EQ(source->OneShotCount(), 3);
    EXPECT_TRUE(source->IsPlayingMain());

    // Lengths are 0.25 s for each blip and 1 s for the boom, so 0.5 s leaves one of the three. The
    // further 0.6 s takes the boom past its end, while the looping music goes on.
    Run(0.5f);  // both blips are over, the boom is not
    EXPECT_EQ(source->OneShotCount(), 1);
    source->Play();  // restarting the main clip leaves the one-shot alone
    EXPECT_EQ(source->OneShotCount(), 1);
    EXPECT_EQ(source->Time(), 0.0f);
    Run(0.6f);
    EXPECT_EQ(source->OneShotCount(), 0);
    EXPECT_TRUE(source->IsPlayingMain());

    source->PlayOneShot(boom.get());
    // Stop ends the one-shots as well as the main clip, unlike Play, which restarts only the main
    // clip.
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(source->OneShotCount(), 0);
}

TEST_F(AudioSourceTest, OneShotsNeedNoMainClipAndEndOnTheirOwn) {
    AudioSource* source = MakeSource();
    source->PlayOneShot(blip.get());
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_FALSE(source->IsPlayingMain());
    // With no main clip the time left is that of the one-shot.
    EXPECT_NEAR(source->TimeLeft(), 0.25f, 1e-6f);
    Run(0.3f);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(engine.GetSystem<engine::AudioSystem>().VoicesStarted(), 1u);
}

TEST_F(AudioSourceTest, LoopingRunsUntilStoppedAndNonLoopingEnds) {
    AudioSource* looping = MakeSource("looping");
    looping->clip = boom.get();
    looping->loop = true;
    looping->Play();
    AudioSource* once = MakeSource("once");
    once->clip = boom.get();
    once->Play();
    Run(2.5f);
    EXPECT_TRUE(looping->IsPlaying());
    // 2.5 s of a 1 s loop is two full passes and a half, so the position wraps to 0.5.
    EXPECT_NEAR(looping->Time(), 0.5f, 0.02f);
    EXPECT_FALSE(once->IsPlaying());

    looping->loop = false;  // applies to the running clip: this pass is the last
    // Half of the last pass is left, and 0.6 s covers it.
    Run(0.6f);
    EXPECT_FALSE(looping->IsPlaying());
}

TEST_F(AudioSourceTest, PitchScalesPlaybackSpeedAndVolumeIsKept) {
    AudioSource* fast = MakeSource("fast");
    fast->clip = boom.get();
    fast->SetPitch(2.0f);
    fast->SetVolume(0.4f);
    fast->Play();
    // TimeLeft is in real seconds and Time in clip seconds: at pitch 2 a 1 s clip lasts 0.5 s, and
    // after 0.25 s it stands at 0.5 with 0.25 s to go.
    EXPECT_NEAR(fast->TimeLeft(), 0.5f, 1e-6f);
    Run(0.25f);
    EXPECT_NEAR(fast->Time(), 0.5f, 0.02f);
    EXPECT_NEAR(fast->TimeLeft(), 0.25f, 0.02f);
    EXPECT_FLOAT_EQ(fast->EffectiveVolume(), 0.4f);
    Run(0.3f);
    EXPECT_FALSE(fast->IsPlaying());

    AudioSource* held = MakeSource("held");
    held->clip = boom.get();
    // A pitch of zero freezes the clip at its position. It never reaches the end, so the source
    // still counts as playing after twice the clip's length.
    held->pitch = 0.0f;
    held->Play();
    Run(2.0f);
    EXPECT_TRUE(held->IsPlaying());
    EXPECT_EQ(held->Time(), 0.0f);

    // The setters clamp: volume 3 becomes 1 and pitch -1 becomes 0.
    held->SetVolume(3.0f);
    EXPECT_EQ(held->volume, 1.0f);
    held->SetPitch(-1.0f);
    EXPECT_EQ(held->pitch, 0.0f);
    engine.GetSystem<engine::AudioSystem>().SetMasterVolume(0.5f);
    held->mute = false;
    // The source's volume of 1 times the master volume of 0.5; mute then overrides both with 0.
    EXPECT_FLOAT_EQ(held->EffectiveVolume(), 0.5f);
    held->mute = true;
    EXPECT_EQ(held->EffectiveVolume(), 0.0f);
}

TEST_F(AudioSourceTest, PlaybackFollowsRealTimeNotGameTime) {
    AudioSource* source = MakeSource();
    source->clip = boom.get();
    source->Play();
    engine::Time::SetTimeScale(0.0f);  // an advertisement is showing
    Run(0.5f);
    EXPECT_NEAR(source->Time(), 0.5f, 0.02f);
    source->Pause();
    Run(0.5f);
    // The position holds while paused, and IsPlaying is false although the clip can still resume.
    EXPECT_NEAR(source->Time(), 0.5f, 0.02f);
    EXPECT_FALSE(source->IsPlaying());
    source->UnPause();
    EXPECT_TRUE(source->IsPlaying());
}

TEST_F(AudioSourceTest, DisabledSourceDoesNotPlayAndDeactivationStopsIt) {
    AudioSource* source = MakeSource();
    source->clip = boom.get();
    source->SetEnabled(false);
    source->Play();
    EXPECT_FALSE(source->IsPlaying());
    // Play on a disabled source starts nothing and leaves a log line.
    EXPECT_TRUE(engine::Log::Contains("disabled"));
    source->SetEnabled(true);
    source->Play();
    source->PlayOneShot(blip.get());
    source->GetNode()->SetActive(false);
    EXPECT_FALSE(source->IsPlaying());
    // Reactivating does not resume what deactivation stopped; the caller has to call Play again.
    source->GetNode()->SetActive(true);
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSourceTest, DestroyedClipSilencesItsVoices) {
    AudioSource* source = MakeSource();
    source->clip = boom.get();
    source->Play();
    boom.reset();
    // One frame lets the audio system notice that the clip is gone.
    Run(kDt);
    EXPECT_FALSE(source->IsPlaying());
    source->Play();  // the reference reads empty now
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsWhenEnabled) {
    engine::Node* node = scene.CreateNode("ambience");
    // Deactivated before the component is added, so the clip and the flag are in place by the time
    // the source is first enabled.
    node->SetActive(false);
    auto* source = node->AddComponent<AudioSource>();
    source->clip = music.get();
    source->playOnAwake = true;
    EXPECT_FALSE(source->IsPlaying());
    node->SetActive(true);
    EXPECT_TRUE(source->IsPlayingMain());
}

// `blend` is the source's spatialBlend: 0 ignores distance, 1 applies the full rolloff, and values
// between mix the two. `expected` is the resulting gain.
struct RolloffCase {
    float distance;
    engine::AudioRolloff rolloff;
    float blend;
    float expected;
};
void PrintTo(const RolloffCase& c, std::ostream* out) {
    *out << "rolloff " << static_cast<int>(c.rolloff) << " at " << c.distance << ", blend " << c.blend;
}

// Reuses the fixture and adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base.
class Rolloff : public AudioSourceTest, public ::testing::WithParamInterface<RolloffCase> {};

// A listener at the origin, a source along +x; minDistance 1, maxDistance 10.
TEST_P(Rolloff, GainFallsToSilenceAtTheMaximumDistance) {
    const RolloffCase& c = GetParam();
    scene.CreateNode("camera")->AddComponent<engine::AudioListener>();
    AudioSource* source = MakeSource();
    source->spatialBlend = c.blend;
    source->rolloff = c.rolloff;
    source->minDistance = 1.0f;
    source->maxDistance = 10.0f;
    source->GetNode()->SetPosition({c.distance, 0, 0});
    EXPECT_NEAR(source->DistanceGain(), c.expected, 1e-5f);
}

using R = engine::AudioRolloff;
// Linear gain is (10 - d) / 9 between the two distances: 5.5 gives 0.5 and 9.99 gives 0.01 / 9 =
// 0.00111. Smooth puts that ratio t through 3t² - 2t³: at 3.25 t is 0.75, so 1.6875 - 0.84375 =
// 0.84375. At distance 10 a blend of 0.5 mixes full gain with silence to 0.5.
INSTANTIATE_TEST_SUITE_P(Cases, Rolloff,
                         ::testing::Values(RolloffCase{0.0f, R::Linear, 1, 1.0f}, RolloffCase{1.0f, R::Linear, 1, 1.0f},
                                           RolloffCase{5.5f, R::Linear, 1, 0.5f}, RolloffCase{9.99f, R::Linear, 1, 0.00111f},
                                           RolloffCase{10.0f, R::Linear, 1, 0.0f}, RolloffCase{50.0f, R::Linear, 1, 0.0f},
                                           RolloffCase{5.5f, R::Smooth, 1, 0.5f}, RolloffCase{3.25f, R::Smooth, 1, 0.84375f},
                                           RolloffCase{10.0f, R::Smooth, 1, 0.0f}, RolloffCase{10.0f, R::Linear, 0.5f, 0.5f},
                                           RolloffCase{10.0f, R::Linear, 0, 1.0f}));

TEST_F(AudioSourceTest, ListenerFollowsItsNodeAndTheLatestOneCounts) {
    AudioSource* source = MakeSource();
    source->spatialBlend = 1.0f;
    source->maxDistance = 10.0f;
    EXPECT_EQ(source->DistanceGain(), 1.0f);  // no listener: heard as if at the source

    engine::Node* camera = scene.CreateNode("camera");
    camera->AddComponent<engine::AudioListener>();
    camera->SetPosition({20, 0, 0});
    // The listener is 20 away and the maximum is 10, so the source is silent.
    EXPECT_EQ(source->DistanceGain(), 0.0f);

    engine::Node* second = scene.CreateNode("second camera");
    second->AddComponent<engine::AudioListener>();
    EXPECT_EQ(source->DistanceGain(), 1.0f);
    // With the newer listener inactive the first one counts again, still out of range at 20.
    second->SetActive(false);
    EXPECT_EQ(source->DistanceGain(), 0.0f);
    camera->SetPosition({0, 0, 5.5f});
    // Halfway between 1 and 10, where both rolloffs give 0.5. The offset is along z, and no frame
    // runs between the move and the read.
    EXPECT_NEAR(source->DistanceGain(), 0.5f, 1e-5f);
}

TEST_F(AudioSourceTest, DeviceModeKeepsTheSameStateOrFallsBackWithALogLine) {
    // Must come before OpenDevice, since OpenAL Soft reads the variable when it starts up.
    setenv("ALSOFT_DRIVERS", "null", 1);  // never disturb a real sound card from tests
    auto& audio = engine.GetSystem<engine::AudioSystem>();
    bool opened = audio.OpenDevice();
    EXPECT_EQ(audio.HasDevice(), opened);
    // A machine that cannot open a device still passes: the log must say so, and every playback
    // check below applies just the same.
    if (!opened) {
        EXPECT_TRUE(engine::Log::Contains("headless"));
    }
    scene.CreateNode("camera")->AddComponent<engine::AudioListener>();
    // The tone must outlast the first run of 0.05 s and end within 0.15 s in all, as the checks on
    // both sides of the second run expect.
    std::vector<int16_t> tone(4410);
    for (size_t i = 0; i < tone.size(); ++i) tone[i] = static_cast<int16_t>(8000 * std::sin(i * 0.06));
    AudioClip clip("Tone", tone);
    AudioSource* source = MakeSource();
    source->clip = &clip;
    source->spatialBlend = 1.0f;
    source->GetNode()->SetPosition({2, 0, 3});
    source->Play();
    // The same clip plays as main clip and one-shot at once, each with its own voice. Both have
    // finished before `clip` goes out of scope.
    source->PlayOneShot(&clip, 0.5f);
    Run(0.05f);
    EXPECT_EQ(source->OneShotCount(), 1);
    EXPECT_TRUE(source->IsPlayingMain());
    Run(0.1f);
    EXPECT_FALSE(source->IsPlaying());
    audio.CloseDevice();
    EXPECT_FALSE(audio.HasDevice());
}

}  // namespace
