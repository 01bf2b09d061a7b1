/*
 * Tests the path from JSON text to sound: a patch is parsed, rendered to samples and wrapped in
 * clips that a static library loads from a content folder and keeps. Rendered sound is judged by
 * length, zero crossings and RMS level over chosen windows. Refused input is judged by the file,
 * JSON path and message of its first error. The library's content root and cache are shared by all
 * tests, so tests that need a certain root set it themselves.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/audio/Synth.h"
#include "engine/audio/SynthPatch.h"
#include "engine/core/Log.h"

namespace {

using engine::AudioClip;
using engine::AudioLibrary;
using engine::SynthPatch;

constexpr float kRate = AudioClip::kSampleRate;

// A failed parse is recorded but does not stop the calling test, which goes on with whatever the
// patch then holds.
SynthPatch ParseOrFail(const char* text) {
    SynthPatch patch;
    std::vector<engine::ContentError> errors;
    bool ok = SynthPatch::Parse(nlohmann::json::parse(text), "test.json", patch, errors);
    EXPECT_TRUE(ok) << (errors.empty() ? "" : errors[0].ToString());
    return patch;
}

// A steady tone crosses zero twice per cycle, so the count over a window gives its frequency. Zero
// counts as positive, and both samples of each pair lie inside the window.
int ZeroCrossings(const std::vector<float>& samples, size_t from, size_t to) {
    int count = 0;
    for (size_t i = from + 1; i < to && i < samples.size(); ++i)
        if ((samples[i - 1] < 0.0f) != (samples[i] < 0.0f)) ++count;
    return count;
}

// The range must not be empty, since the sum is divided by its length, and unlike in ZeroCrossings
// the end is not clamped to the sample count.
float Rms(const std::vector<float>& samples, size_t from, size_t to) {
    double sum = 0.0;
    for (size_t i = from; i < to; ++i) sum += samples[i] * samples[i];
    return static_cast<float>(std::sqrt(sum / static_cast<double>(to - from)));
}

TEST(Synth, LayerLengthIsStartPlusHeldTimePlusRelease) {
    SynthPatch patch = ParseOrFail(R"({"layers": [
        {"wave": "sine", "start": 0.1, "duration": 0.2, "envelope": {"release": 0.3}},
        {"wave": "square", "duration": 0.1}]})");
    // The first layer ends at 0.1 + 0.2 + 0.3 = 0.6 s. The second ends sooner, so the longest
    // layer sets the length of the whole buffer. Rounding is needed because 0.6 has no exact
    // binary value.
    EXPECT_EQ(engine::Synth::Render(patch).size(), static_cast<size_t>(std::lround(0.6 * kRate)));
}

TEST(Synth, ToneHasItsFrequencyAndSweepsReachTheirEnd) {
    SynthPatch steady = ParseOrFail(R"({"layers": [{"wave": "sine", "frequency": 441, "duration": 1,
        "envelope": {"attack": 0, "decay": 0, "sustain": 1, "release": 0}}]})");
    std::vector<float> samples = engine::Synth::RenderFloat(steady);
    // One second at 441 Hz has 441 cycles with two crossings each, which is 882. The margin of 2
    // covers the crossings at the two ends.
    EXPECT_NEAR(ZeroCrossings(samples, 0, samples.size()), 882, 2);

    SynthPatch sweep = ParseOrFail(R"({"layers": [{"wave": "sine", "frequency": 200, "frequencyEnd": 800, "duration": 1,
        "envelope": {"attack": 0, "decay": 0, "sustain": 1, "release": 0}}]})");
    samples = engine::Synth::RenderFloat(sweep);
    size_t tenth = samples.size() / 10;
    // Crossings per tenth of a second: about 2 x 210 at the start, 2 x 760 at the end.
    EXPECT_NEAR(ZeroCrossings(samples, 0, tenth), 42, 6);
    // The window is 0.1 s long, so 2 x 760 crossings per second give 152 here, as 2 x 210 gave 42
    // at the start.
    EXPECT_NEAR(ZeroCrossings(samples, samples.size() - tenth, samples.size()), 152, 8);
}

// A square wave's RMS equals its amplitude, so each window reads the envelope level directly. The
// attack ends at 0.1 s, the decay at 0.2 s, the hold at 0.5 s and the release at 0.7 s.
TEST(Synth, EnvelopeShapesTheLevel) {
    SynthPatch patch = ParseOrFail(R"({"layers": [{"wave": "square", "duration": 0.5,
        "envelope": {"attack": 0.1, "decay": 0.1, "sustain": 0.25, "release": 0.2}}]})");
    std::vector<float> s = engine::Synth::RenderFloat(patch);
    auto at = [&](float seconds) { return static_cast<size_t>(seconds * kRate); };
    EXPECT_LT(Rms(s, 0, at(0.01f)), 0.1f);                        // rising from silence
    // The window keeps clear of the decay before 0.2 s and of the release from 0.5 s on.
    EXPECT_NEAR(Rms(s, at(0.3f), at(0.45f)), 0.25f, 0.01f);      // holding the sustain level
    EXPECT_LT(Rms(s, at(0.68f), at(0.7f)), 0.01f);               // released to silence
}

// Noise is the case that could differ: its random source must start afresh for each render,
// because the samples are compared for exact equality.
TEST(Synth, SameParametersGiveTheSameSamples) {
    const char* text = R"({"layers": [{"wave": "noise", "duration": 0.2, "filter": {"cutoff": 800, "cutoffEnd": 3000}}]})";
    EXPECT_EQ(engine::Synth::Render(ParseOrFail(text)), engine::Synth::Render(ParseOrFail(text)));
}

TEST(Synth, MusicLastsItsBeatsAndWrapsTailsIntoTheStart) {
    // 8 beats at 120 bpm = 4 s; the last note rings past the end and comes back in at the start,
    // where the first beat is a rest.
    SynthPatch patch = ParseOrFail(R"({"tempo": 120, "tracks": [
        {"wave": "triangle", "notes": "- C4 E4+G4:2 - A4:3", "envelope": {"release": 0.5}}]})");
    std::vector<float> samples = engine::Synth::RenderFloat(patch);
    // A beat lasts 60 / 120 = 0.5 s and a note without a number takes one beat, so the text holds
    // 1 + 1 + 2 + 1 + 3 = 8 beats. The release does not lengthen the buffer as it does for layers,
    // which lets the music loop without a gap.
    EXPECT_EQ(samples.size(), static_cast<size_t>(4 * kRate));
    // Only the wrapped tail of A4 can sound here, because C4 starts at beat 1, which is 0.5 s.
    EXPECT_GT(Rms(samples, 0, static_cast<size_t>(0.1f * kRate)), 0.01f);
    EXPECT_LT(Rms(samples, static_cast<size_t>(0.4f * kRate), static_cast<size_t>(0.48f * kRate)), 1e-6f);  // tail over, C4 not yet
}

TEST(Synth, NoteNamesGiveEqualTemperedFrequencies) {
    // A semitone is a factor of 2^(1/12) from A4 = 440 Hz: C4 lies 9 below, so 440 x 2^(-9/12) =
    // 261.626, and B9 lies 62 above. C#4 and Db4 are the same pitch under two names.
    const std::pair<const char*, float> cases[] = {{"A4", 440.0f}, {"A5", 880.0f}, {"C4", 261.626f},
                                                   {"C#4", 277.183f}, {"Db4", 277.183f}, {"B9", 15804.3f}};
    for (auto [name, expected] : cases) {
        float frequency = 0.0f;
        ASSERT_TRUE(SynthPatch::NoteFrequency(name, frequency)) << name;
        // The tolerance is relative, about 0.04 Hz at A4 and 1.6 Hz at B9, far less than the 6%
        // between neighbouring semitones.
        EXPECT_NEAR(frequency, expected, expected * 1e-4f) << name;
    }
    // The refused names have an unknown letter, no octave, a negative octave, more than one octave
    // digit, trailing text or nothing at all.
    for (const char* bad : {"H4", "C", "C#", "A-1", "A44", "c4x", ""}) {
        // Left unset because only the returned result is looked at when a name is refused.
        float frequency;
        EXPECT_FALSE(SynthPatch::NoteFrequency(bad, frequency)) << bad;
    }
}

struct BadPatch {
    const char* name;
    const char* text;
    const char* path;      // JSON path of the first error
    const char* fragment;  // part of its message
};
// GoogleTest finds this by argument lookup, so it must stay in the namespace of BadPatch. Without
// it a failing case would be printed as raw bytes.
void PrintTo(const BadPatch& c, std::ostream* out) { *out << c.name; }

class BadPatches : public ::testing::TestWithParam<BadPatch> {};

TEST_P(BadPatches, AreRefusedNamingTheFileAndField) {
    const BadPatch& c = GetParam();
    std::vector<engine::ContentError> errors;
    // The path given here only labels the errors, since the text is passed in directly and no such
    // file has to exist.
    auto clip = AudioLibrary::FromJsonText(c.text, "Bad", "content/Sounds/Effects/Bad.json", errors);
    EXPECT_EQ(clip, nullptr);
    // Stops the test on an empty list, because the lines below index its first entry.
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0].file, "content/Sounds/Effects/Bad.json");
    EXPECT_EQ(errors[0].jsonPath, c.path);
    EXPECT_NE(errors[0].message.find(c.fragment), std::string::npos) << errors[0].ToString();
}

// A field that is absent is reported at the path it would have had, as in missing_wave. The
// not_json text is 12 characters long, so column 12 is its last one. In too_long the 128 beats at
// 20 bpm take 128 x 3 = 384 s, and the error sits on the tracks as a whole because each note is
// acceptable alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadPatches,
    ::testing::Values(
        BadPatch{"not_json", "{\"layers\": [", "", "invalid JSON at line 1, column 12"},
        BadPatch{"not_an_object", "[1, 2]", "", "expected an object"},
        BadPatch{"nothing_to_play", "{}", "/layers", "at least one layer"},
        BadPatch{"unknown_field", R"({"layers": [{"wave": "sine", "duraton": 1}]})", "/layers/0/duraton", "unknown field"},
        BadPatch{"missing_wave", R"({"layers": [{"duration": 1}]})", "/layers/0/wave", "missing"},
        BadPatch{"unknown_wave", R"({"layers": [{"wave": "piano"}]})", "/layers/0/wave", "expected one of"},
        BadPatch{"negative_duration", R"({"layers": [{"wave": "sine", "duration": -1}]})", "/layers/0/duration",
                 "from 0.001 to 60"},
        BadPatch{"text_number", R"({"layers": [{"wave": "sine", "volume": "loud"}]})", "/layers/0/volume",
                 "expected a number"},
        BadPatch{"bad_envelope", R"({"layers": [{"wave": "sine", "envelope": {"sustain": 2}}]})",
                 "/layers/0/envelope/sustain", "from 0 to 1"},
        BadPatch{"bad_filter", R"({"layers": [{"wave": "sine", "filter": {"type": "notch"}}]})",
                 "/layers/0/filter/type", "expected one of"},
        BadPatch{"bad_note", R"({"tracks": [{"wave": "sine", "notes": "C4 X9:2"}]})", "/tracks/0/notes", "\"X9:2\""},
        BadPatch{"bad_beats", R"({"tracks": [{"wave": "sine", "notes": "C4:0"}]})", "/tracks/0/notes", "beats"},
        BadPatch{"too_long", R"({"tempo": 20, "tracks": [{"wave": "sine", "notes": "C4:64 C4:64"}]})", "/tracks",
                 "at most 60"},
        BadPatch{"layers_not_array", R"({"layers": {"wave": "sine"}})", "/layers", "expected an array"}),
    [](const auto& info) { return std::string(info.param.name); });

// Every clip the game ships loads, has sound in it and stays within full scale.
class ShippedClips : public ::testing::TestWithParam<const char*> {};

TEST_P(ShippedClips, LoadAndAreAudible) {
    engine::Log::SetEcho(false);
    AudioLibrary::SetContentRoot(KUJI_CONTENT_DIR);
    // Clips kept from an earlier test could already be rendered, which would break the IsRendered
    // check below.
    AudioLibrary::Clear();
    std::vector<AudioClip*> clips = AudioLibrary::LoadAll(GetParam());
    // The streamed part is evaluated only on failure, so the first error is not indexed when the
    // list is empty.
    EXPECT_TRUE(AudioLibrary::LastErrors().empty()) << AudioLibrary::LastErrors()[0].ToString();
    ASSERT_FALSE(clips.empty());
    for (AudioClip* clip : clips) {
        // This has to come before Samples() and Peak(), which need the rendered sound.
        EXPECT_FALSE(clip->IsRendered()) << clip->Name() << ": rendering waits for the first use";
        EXPECT_GT(clip->Length(), 0.02f) << clip->Name();
        EXPECT_LE(clip->Length(), 30.0f) << clip->Name();
        // The count has to agree with the buffer that rendering really produced.
        EXPECT_EQ(clip->Samples().size(), clip->SampleCount()) << clip->Name();
        EXPECT_GT(clip->Peak(), 0.2f) << clip->Name();
        EXPECT_LE(clip->Peak(), 0.99f) << clip->Name();
    }
}

// Test names may not contain a slash, so the 7 characters of "Sounds/" are cut off, leaving
// "Effects" and "Musics".
INSTANTIATE_TEST_SUITE_P(Folders, ShippedClips, ::testing::Values("Sounds/Effects", "Sounds/Musics"),
                         [](const auto& info) { return std::string(info.param).substr(7); });

// Gives each test an empty content folder of its own and points the shared library at it.
class LibraryFiles : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEcho(false);
        // The test's name is part of the folder name, so tests running at once in separate
        // processes do not delete each other's files.
        root = std::filesystem::temp_directory_path() /
               ("kuji-audio-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(root / "Sounds/Effects");
        AudioLibrary::SetContentRoot(root.string());
    }
    void TearDown() override {
        // The root is shared state, so it goes back to the real content before the temporary
        // folder disappears.
        AudioLibrary::SetContentRoot(KUJI_CONTENT_DIR);
        std::filesystem::remove_all(root);
    }
    // The path is relative to the root and its folder must already exist, as a stream does not
    // create folders. The file is closed when the statement ends, ready to be loaded.
    void Write(const std::string& path, const std::string& text) { std::ofstream(root / path) << text; }
    std::filesystem::path root;
};

TEST_F(LibraryFiles, MissingClipIsNullWithAnErrorNamingIt) {
    EXPECT_EQ(AudioLibrary::Load("Sounds/Effects/Nope"), nullptr);
    ASSERT_EQ(AudioLibrary::LastErrors().size(), 1u);
    // The error shows the path under "content/" and not the temporary folder, so messages read the
    // same wherever the root is.
    EXPECT_EQ(AudioLibrary::LastErrors()[0].ToString(), "content/Sounds/Effects/Nope.json: no such clip");
    EXPECT_TRUE(engine::Log::Contains("Sounds/Effects/Nope.json"));
}

TEST_F(LibraryFiles, PathsNeverLeaveTheContentFolder) {
    // The file really exists, so "Sounds/../Sounds/Effects/Tap" would reach it if it were
    // resolved. A null result therefore shows that the spelling itself is refused.
    Write("Sounds/Effects/Tap.json", R"({"layers": [{"wave": "sine"}]})");
    for (const char* path : {"../Sounds/Effects/Tap", "/etc/passwd", "Sounds/../Sounds/Effects/Tap", "Sounds//Effects/Tap",
                             "Sounds\\Effects\\Tap", "C:/x"})
        EXPECT_EQ(AudioLibrary::Load(path), nullptr) << path;
    EXPECT_NE(AudioLibrary::Load("Sounds/Effects/Tap"), nullptr);
    EXPECT_TRUE(AudioLibrary::LoadAll("../..").empty());
}

TEST_F(LibraryFiles, LoadAllSkipsBadFilesAndCachesClips) {
    // B is written before A, so the order checked below comes from the names and not from the
    // order of creation.
    Write("Sounds/Effects/B.json", R"({"layers": [{"wave": "sine"}]})");
    Write("Sounds/Effects/A.json", R"({"layers": [{"wave": "sine"}]})");
    Write("Sounds/Effects/Broken.json", R"({"layers": [{"wave": "sine", "volume": -1}]})");
    Write("Sounds/Effects/notes.txt", "not a clip");
    std::vector<AudioClip*> clips = AudioLibrary::LoadAll("Sounds/Effects");
    ASSERT_EQ(clips.size(), 2u);
    EXPECT_EQ(clips[0]->Name(), "A");
    EXPECT_EQ(clips[1]->Name(), "B");
    // Only the broken clip leaves an error; the text file is passed over without one.
    ASSERT_EQ(AudioLibrary::LastErrors().size(), 1u);
    EXPECT_EQ(AudioLibrary::LastErrors()[0].jsonPath, "/layers/0/volume");
    // Getting the same pointer shows that a single load is served from what the folder load kept.
    EXPECT_EQ(AudioLibrary::Load("Sounds/Effects/A"), clips[0]);
}

}  // namespace
