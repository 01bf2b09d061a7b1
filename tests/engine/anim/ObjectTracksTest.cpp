// Clip tracks that switch nodes on and off and write component fields and material properties.
#include <gtest/gtest.h>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Script.h"
#include "engine/core/Serialization.h"
#include "engine/render/MeshRenderer.h"

namespace object_tracks {

// A component with one field of each kind a track can write.
class Gauge : public engine::Script {
public:
    float level = 0.0f;
    engine::Color tint = engine::Color::white;
    engine::Vec3 size{1.0f};
    // The exception among the fields: it is registered like the others, but it is an int, so a
    // float track aimed at it must leave it at 0.
    int count = 0;
};

// Tracks find the fields by these strings, so a field renamed here must be renamed in the clip
// JSON below as well.
KUJI_REGISTER_COMPONENT(Gauge) {
    type.Base<engine::Script>()
        .Field("level", &Gauge::level)
        .Field("tint", &Gauge::tint)
        .Field("size", &Gauge::size)
        .Field("count", &Gauge::count);
}

}  // namespace object_tracks

namespace {

using engine::Animator;
using engine::Engine;
using engine::Node;
using object_tracks::Gauge;
constexpr float kFrame = 1.0f / 60;

// Content problems do not stop the call: they gather in the load context and are copied out only
// when the caller passes `errors`. With null they are dropped, so a caller that expects a good
// clip should pass a vector and check it.
std::unique_ptr<engine::AnimationClip> ClipFrom(const char* json, std::vector<engine::ContentError>* errors = nullptr) {
    engine::LoadContext context;
    context.file = "content/Clips/Cast.json";
    auto clip = engine::AnimationClip::FromJson(engine::Json::parse(json), context);
    if (errors) *errors = context.errors;
    return clip;
}

// "Cast" plays the clip under test from "Idle" on the trigger "Go"; "Stop" leaves it for "Idle".
class ObjectTracks : public ::testing::Test {
protected:
    // Builds the controller first, then the nodes Character > Power5 > Beam, with the animator on
    // the top one; track paths such as "Power5/Beam" are relative to that node. The clip must load
    // without errors.
    void Build(const char* clipJson, bool loop = false) {
        engine::Log::SetEcho(false);
        std::vector<engine::ContentError> errors;
        auto clip = ClipFrom(clipJson, &errors);
        // The message after << is evaluated only on failure, so front() is not called on an empty
        // vector.
        ASSERT_TRUE(errors.empty()) << errors.front().ToString();
        engine::AnimatorState idle;
        idle.name = "Idle";
        controller.AddState(idle);
        engine::AnimatorState cast;
        cast.name = "Cast";
        // Ownership of the clip moves to the controller here, and the state keeps only what
        // OwnClip returns.
        cast.clip = controller.OwnClip(std::move(clip));
        cast.loop = loop;
        controller.AddState(cast);
        controller.AddParameter({"Go", engine::AnimatorParameterType::Trigger, {}});
        controller.AddParameter({"Stop", engine::AnimatorParameterType::Trigger, {}});
        // States and parameters are referred to by the order they were added: state 0 is Idle and
        // 1 is Cast, parameter 0 is Go and 1 is Stop. Adding one in between shifts these numbers.
        engine::AnimatorTransition go;
        go.target = 1;
        go.conditions.push_back({0, engine::AnimatorConditionMode::TriggerSet, {}});
        controller.AddTransition(0, go);
        engine::AnimatorTransition stop;
        stop.target = 0;
        stop.conditions.push_back({1, engine::AnimatorConditionMode::TriggerSet, {}});
        controller.AddTransition(1, stop);
        engine::AnimatorTransition end;
        end.target = 0;
        end.hasExitTime = true;
        end.exitTime = 1.0f;
        // A looping cast gets no exit transition, since it would leave for Idle at the end of its
        // first pass.
        if (!loop) controller.AddTransition(1, end);

        root = engine.GetScene().CreateNode("Character");
        power = engine.GetScene().CreateNode("Power5", root);
        // Hidden from the start, so a test that later sees it active knows the track did it.
        power->SetActive(false);
        beam = engine.GetScene().CreateNode("Beam", power);
        gauge = beam->AddComponent<Gauge>();
        renderer = beam->AddComponent<engine::MeshRenderer>();
        animator = root->AddComponent<Animator>();
        animator->controller = &controller;
        // One frame in Idle before any trigger, so that a cast begins from a running state
        // machine.
        engine.Step(kFrame);
    }
    // Starts the cast and runs to `seconds` of clip time.
    void CastFor(float seconds) {
        // Call this while the animator is in Idle, the one state with a transition on Go. The
        // entering frame already counts as clip time, so it is taken off the rest: CastFor(0.4f)
        // runs 1/60 s and then 0.4 - 1/60 s.
        animator->SetTrigger("Go");
        engine.Step(kFrame);  // enters at clip time 0... plus this frame
        engine.RunFor(seconds - kFrame);
    }

    // Declared before the engine so that it is destroyed after it: the animator in the engine's
    // scene holds a plain pointer to this controller.
    engine::AnimatorController controller;
    Engine engine;
    Node* root = nullptr;
    Node* power = nullptr;
    Node* beam = nullptr;
    Gauge* gauge = nullptr;
    engine::MeshRenderer* renderer = nullptr;
    Animator* animator = nullptr;
};

// The key times differ on purpose: at 0.1 s the level is still before its first key, at 0.4 s all
// tracks are between keys, at 0.65 s only the level is past its last key, and at 0.85 s the node
// is hidden again.
constexpr const char* kShowAndGrow = R"({"length": 1.0, "tracks": [
    {"path": "Power5", "active": [[0, false], [0.3, true], [0.8, false]]},
    {"path": "Power5/Beam", "component": "Gauge", "field": "level", "float": [[0.2, 0], [0.6, 4]]},
    {"path": "Power5/Beam", "component": "Gauge", "field": "tint", "color": [[0, 1, 0, 0, 1], [1, "#0000FF00"]]},
    {"path": "Power5/Beam", "component": "Gauge", "field": "size", "vector": [[0, 1, 1, 1], [1, 3, 1, 5]]},
    {"path": "Power5/Beam", "component": "MeshRenderer", "material": "_Intensity", "float": [[0, 0], [1, 2]]}
]})";

TEST_F(ObjectTracks, ActiveKeysHoldUntilTheNextAndFieldsInterpolateLinearly) {
    Build(kShowAndGrow);
    CastFor(0.1f);
    EXPECT_FALSE(power->ActiveSelf());
    EXPECT_FLOAT_EQ(gauge->level, 0.0f);  // held before the first key
    engine.RunFor(0.3f);                  // 0.4 s
    EXPECT_TRUE(power->ActiveSelf());
    // Halfway between the keys at 0.2 and 0.6, so 4 * 0.5 = 2. The level climbs 10 per second, so
    // the tolerance of 0.05 allows 0.005 s of drift, less than a frame.
    EXPECT_NEAR(gauge->level, 2.0f, 0.05f);
    // The colours run from (1, 0, 0, 1) to (0, 0, 1, 0) over one second, which gives red 0.6 and
    // blue 0.4 at 0.4 s. In the same way size.z is 1 + 4 * 0.4 = 2.6 and the intensity 2 * 0.4 =
    // 0.8.
    EXPECT_NEAR(gauge->tint.r, 0.6f, 0.02f);
    EXPECT_NEAR(gauge->tint.b, 0.4f, 0.02f);
    EXPECT_NEAR(gauge->size.z, 2.6f, 0.05f);
    EXPECT_NEAR(renderer->GetMaterial()->GetFloat("_Intensity"), 0.8f, 0.02f);
    engine.RunFor(0.25f);  // 0.65 s: past the float's last key
    EXPECT_FLOAT_EQ(gauge->level, 4.0f);
    EXPECT_TRUE(power->ActiveSelf());
    engine.RunFor(0.2f);  // 0.85 s
    EXPECT_FALSE(power->ActiveSelf());
}

TEST_F(ObjectTracks, TheClipEndSamplesTheLastKeysAndLeavingEarlyJumpsToThem) {
    Build(kShowAndGrow);
    CastFor(1.2f);  // one long run through the end: the state went back to Idle
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
    EXPECT_FALSE(power->ActiveSelf());
    // Exact values: a last sample taken on a frame short of 1.0 s would miss them.
    EXPECT_FLOAT_EQ(gauge->tint.b, 1.0f);
    EXPECT_FLOAT_EQ(gauge->tint.a, 0.0f);
    EXPECT_FLOAT_EQ(renderer->GetMaterial()->GetFloat("_Intensity"), 2.0f);

    CastFor(0.5f);
    ASSERT_TRUE(power->ActiveSelf());
    // At about 0.5 s size.x is near 2 and the node is shown. Leaving must write the final keys, 3
    // and hidden, not keep the values of the moment.
    animator->SetTrigger("Stop");
    engine.Step(kFrame);
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
    EXPECT_FALSE(power->ActiveSelf()) << "a cast cut short leaves its object shown";
    EXPECT_FLOAT_EQ(gauge->size.x, 3.0f);

    CastFor(0.5f);
    ASSERT_TRUE(power->ActiveSelf());
    // Rebind in mid-cast must finish the tracks just as a transition does.
    animator->Rebind();
    EXPECT_FALSE(power->ActiveSelf());
}

TEST_F(ObjectTracks, ALoopingStateSwitchesAgainOnEveryPass) {
    Build(R"({"length": 0.5, "tracks": [
        {"path": "Power5", "active": [[0, true], [0.25, false]]},
        {"path": "Power5/Beam", "component": "Gauge", "field": "level", "float": [[0, 0], [0.5, 1]]}]})",
          true);
    CastFor(0.1f);
    EXPECT_TRUE(power->ActiveSelf());
    engine.RunFor(0.3f);  // 0.4 s
    EXPECT_FALSE(power->ActiveSelf());
    EXPECT_NEAR(gauge->level, 0.8f, 0.04f);
    engine.RunFor(0.2f);  // 0.6 s: the second pass
    EXPECT_TRUE(power->ActiveSelf());
    // 0.6 s is 0.1 s into the second pass, so the level is 0.1 / 0.5 = 0.2 and the key at 0 has
    // shown the node again.
    EXPECT_NEAR(gauge->level, 0.2f, 0.04f);
}

TEST_F(ObjectTracks, ATrackWhoseNodeIsGoneIsSkippedAndANodeThatComesLaterIsFound) {
    Build(kShowAndGrow);
    CastFor(0.4f);
    ASSERT_TRUE(power->ActiveSelf());
    // This destroys the components too, so `gauge` and `renderer` must not be read from here on.
    engine::DestroyImmediate(beam);
    engine.RunFor(0.45f);  // 0.85 s: the field tracks have nothing to write; the active track still runs
    EXPECT_FALSE(power->ActiveSelf());
    engine.RunFor(0.3f);
    EXPECT_EQ(animator->CurrentStateName(), "Idle");

    // The next cast finds a new node of that name, even one made after the state began.
    animator->SetTrigger("Go");
    engine.Step(kFrame);
    // Made one frame into the cast, so a lookup done only on entering the state would miss it. The
    // run ends just past the key at 0.6 s, hence exactly 4.
    Node* again = engine.GetScene().CreateNode("Beam", power);
    Gauge* fresh = again->AddComponent<Gauge>();
    engine.RunFor(0.6f);
    EXPECT_FLOAT_EQ(fresh->level, 4.0f);
}

TEST_F(ObjectTracks, AFieldOfAnotherTypeOrAMissingComponentIsLeftAloneWithAWarning) {
    Build(R"({"length": 1.0, "tracks": [
        {"path": "Power5/Beam", "component": "Gauge", "field": "tint", "float": [[0, 5]]},
        {"path": "Power5/Beam", "component": "Gauge", "field": "count", "float": [[0, 5]]},
        {"path": "Power5/Beam", "component": "Gauge", "field": "level", "float": [[0, 5]]},
        {"path": "Power5", "component": "Gauge", "field": "level", "float": [[0, 5]]}]})");
    // Drops what Build logged, so the warnings matched below come from the cast.
    engine::Log::Clear();
    CastFor(0.3f);
    EXPECT_FLOAT_EQ(gauge->level, 5.0f);
    EXPECT_EQ(gauge->count, 0);
    // A type mismatch is reported as a missing field, although "count" is registered. The valid
    // level track between the bad ones must still write its 5.
    EXPECT_TRUE(engine::Log::Contains("has no field \"count\""));
    EXPECT_TRUE(engine::Log::Contains("\"Power5\" has no Gauge"));
}

struct BadTrack {
    const char* name;
    const char* track;
    const char* path;
    const char* message;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BadTrack. Without it a failing case is printed as raw bytes.
void PrintTo(const BadTrack& c, std::ostream* os) { *os << c.name; }

class BadObjectTracks : public ::testing::TestWithParam<BadTrack> {};

TEST_P(BadObjectTracks, NameTheFieldAndTheProblem) {
    // The track is the only one in a clip of length 1, so the expected paths start at /tracks/0
    // and a key at 2 lies outside.
    std::string json = std::string(R"({"length": 1, "tracks": [)") + GetParam().track + "]}";
    std::vector<engine::ContentError> errors;
    ClipFrom(json.c_str(), &errors);
    // Fatal, because front() below needs at least one error. Only the first error is compared, so
    // a track with several faults depends on the order of the checks.
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.front().jsonPath, GetParam().path) << errors.front().ToString();
    EXPECT_NE(errors.front().message.find(GetParam().message), std::string::npos) << errors.front().ToString();
}

// A path goes as deep as the fault: /active/1/0 is the time of the second key, while a key of the
// wrong shape is named whole, as /float/0. Empty lists still count as given, which is why "float":
// [] beside "color": [] is two kinds.
INSTANTIATE_TEST_SUITE_P(
    Table, BadObjectTracks,
    ::testing::Values(
        BadTrack{"ActiveKeyNotABool", R"({"path": "P", "active": [[0, 1]]})", "/tracks/0/active/0",
                 "expected a key [time, true or false]"},
        BadTrack{"ActiveKeyOutsideTheClip", R"({"path": "P", "active": [[0, true], [2, false]]})",
                 "/tracks/0/active/1/0", "outside the clip"},
        BadTrack{"ActiveKeysBackwards", R"({"path": "P", "active": [[0.5, true], [0.2, false]]})",
                 "/tracks/0/active/1/0", "must increase"},
        BadTrack{"NoFieldNamed", R"({"path": "P", "component": "Gauge", "float": [[0, 1]]})", "/tracks/0",
                 "one \"field\" or one \"material\""},
        BadTrack{"FieldAndMaterial",
                 R"({"path": "P", "component": "Gauge", "field": "a", "material": "_B", "float": [[0, 1]]})",
                 "/tracks/0", "one \"field\" or one \"material\""},
        BadTrack{"TwoValueKinds", R"({"path": "P", "component": "Gauge", "field": "a", "float": [], "color": []})",
                 "/tracks/0", "one of \"float\", \"color\" and \"vector\""},
        BadTrack{"VectorOnAMaterial", R"({"path": "P", "component": "MeshRenderer", "material": "_A", "vector": []})",
                 "/tracks/0/vector", "a float or a colour"},
        BadTrack{"FloatKeyTooLong", R"({"path": "P", "component": "Gauge", "field": "a", "float": [[0, 1, 2]]})",
                 "/tracks/0/float/0", "expected a key [time, value]"},
        BadTrack{"ColourKeyText", R"({"path": "P", "component": "Gauge", "field": "a", "color": [[0, "red"]]})",
                 "/tracks/0/color/0/1", "expected"},
        BadTrack{"TransformAndComponent",
                 R"({"path": "P", "component": "Gauge", "field": "a", "float": [], "position": []})",
                 "/tracks/0/position", "unknown field"}));

}  // namespace
