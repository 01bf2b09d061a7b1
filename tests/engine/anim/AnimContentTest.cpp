/*
 * Checks how controller JSON becomes an AnimatorController and what is reported when the JSON is
 * wrong. Good content comes from the fixture folder and is read back field by field. Bad content
 * comes from a table of snippets, whose errors must carry the file name, the JSON path of the
 * field and a telling message. Further tests show that bad parts are dropped while the remainder
 * still loads, and that tracks interpolate between their keys.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/engine/anim/AnimTestSupport.h"

namespace {

using engine::AnimatorConditionMode;
using engine::AnimatorParameterType;

TEST(AnimContent, FixtureControllerReadsCompletely) {
    // The references taken below point into assets owned by loaded.resources, so loaded has to
    // stay in scope for the whole test.
    auto loaded = anim_test::LoadController("Animators/Ninja");
    ASSERT_TRUE(loaded.errors.empty()) << loaded.errors.front().ToString();
    ASSERT_NE(loaded.controller, nullptr);
    const auto& c = *loaded.controller;
    EXPECT_EQ(c.Name(), "Ninja");
    ASSERT_EQ(c.Parameters().size(), 5u);
    EXPECT_EQ(c.Parameters()[2].type, AnimatorParameterType::Bool);
    EXPECT_FLOAT_EQ(c.Parameters()[4].defaultValue.floatValue, 1.0f);
    ASSERT_EQ(c.States().size(), 5u);
    // DefaultState gives an index into States, not a name.
    EXPECT_EQ(c.States()[c.DefaultState()].name, "Idle");

    // The result of FindState is used as an index without a check, so the fixture must keep a
    // state of this name.
    const auto& fireBall = c.States()[c.FindState("FireBall")];
    ASSERT_TRUE(fireBall.clip);
    EXPECT_FLOAT_EQ(fireBall.clip->Length(), 1.0f);
    ASSERT_EQ(fireBall.clip->Events().size(), 4u);
    // The argument is a variant, and std::get throws when it holds another type, so this line
    // checks that the JSON value was read as an int as well as its value.
    EXPECT_EQ(std::get<int>(fireBall.clip->Events()[3].argument), 2);
    ASSERT_EQ(fireBall.transitions.size(), 1u);
    EXPECT_TRUE(fireBall.transitions[0].hasExitTime);
    EXPECT_FLOAT_EQ(fireBall.transitions[0].duration, 0.1f);

    // A clip named by resource path comes through the loader.
    const auto& fail = c.States()[c.FindState("Fail")];
    ASSERT_TRUE(fail.clip);
    // Comparing pointers shows that the state shares the clip that the resources hand out for this
    // path, instead of having a copy.
    EXPECT_EQ(fail.clip.Get(), loaded.resources->Load<engine::AnimationClip>("Clips/Fail"));
    EXPECT_EQ(fail.clip->Tracks().size(), 2u);

    // These are the transitions that can start from any state; the variable has nothing to do with
    // the state called "Special".
    const auto& special = c.AnyStateTransitions();
    ASSERT_EQ(special.size(), 2u);
    EXPECT_EQ(special[0].conditions[0].mode, AnimatorConditionMode::TriggerSet);
    EXPECT_FALSE(special[1].canTransitionToSelf);
}

// One row of the error table: a snippet that breaks one rule, and the error it must cause.
struct BadContent {
    // Becomes the suffix of the test name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    const char* json;
    // Where the error must point, with array positions counted from 0; empty means the root of the
    // document.
    const char* path;
    // A part of the expected message, so wording around it can change without breaking the row.
    const char* message;
};

// GoogleTest finds this overload through the argument's namespace and uses it to describe the
// parameter; without it the struct would be printed as raw bytes.
void PrintTo(const BadContent& c, std::ostream* os) { *os << c.name; }

class AnimContentErrors : public ::testing::TestWithParam<BadContent> {};

// A snippet may cause several errors. At least one must have the expected path, and those that
// have it must all contain the expected text; errors at other paths are ignored.
TEST_P(AnimContentErrors, NameTheFileTheFieldAndTheProblem) {
    auto errors = anim_test::ControllerErrors(GetParam().json);
    ASSERT_FALSE(errors.empty());
    bool found = false;
    for (const auto& error : errors) found = found || error.jsonPath == GetParam().path;
    ASSERT_TRUE(found) << "first error: " << errors.front().ToString();
    for (const auto& error : errors) {
        if (error.jsonPath != GetParam().path) continue;
        EXPECT_NE(error.message.find(GetParam().message), std::string::npos) << error.ToString();
        // rfind with position 0 can match only at the start, so this is a prefix test. For path
        // "/states" the text must begin with "content/Animators/Bad.json: /states".
        EXPECT_EQ(error.ToString().rfind("content/Animators/Bad.json: " + std::string(GetParam().path), 0), 0u);
    }
}

// A valid state as a string literal, so that the compiler joins it with the literals around it.
// Rows use it where the states are not what is being tested, so that a missing state does not add
// an error of its own.
#define STATE_A R"({"name": "A", "clip": {"length": 1}})"

// Paths go down to the smallest part at fault. In KeyOrder the second key has time 0.2 after 0.5,
// so the path ends in /position/1/0: key 1, element 0, its time. Where a combination is wrong, as
// in EventTwoArguments, the path stops at the object that holds it.
INSTANTIATE_TEST_SUITE_P(
    Table, AnimContentErrors,
    ::testing::Values(
        BadContent{"NotAnObject", "[1, 2]", "", "expected an object"},
        BadContent{"NoStates", "{}", "/states", "missing"},
        BadContent{"EmptyStates", R"({"states": []})", "/states", "at least one state"},
        BadContent{"UnknownField", R"({"states": [)" STATE_A R"(], "stats": 1})", "/stats", "unknown field"},
        BadContent{"ParameterType",
                   R"({"parameters": [{"name": "p", "type": "double"}], "states": [)" STATE_A "]}",
                   "/parameters/0/type", "expected one of trigger, bool, int, float"},
        BadContent{"DuplicateParameter",
                   R"({"parameters": [{"name": "p", "type": "bool"}, {"name": "p", "type": "int"}],
                       "states": [)" STATE_A "]}",
                   "/parameters/1/name", "already declared"},
        BadContent{"TriggerDefault",
                   R"({"parameters": [{"name": "t", "type": "trigger", "default": true}], "states": [)" STATE_A "]}",
                   "/parameters/0/default", "no default"},
        BadContent{"IntDefault",
                   R"({"parameters": [{"name": "i", "type": "int", "default": 1.5}], "states": [)" STATE_A "]}",
                   "/parameters/0/default", "whole number"},
        BadContent{"DuplicateState", R"({"states": [)" STATE_A "," STATE_A "]}", "/states/1/name", "already declared"},
        BadContent{"DefaultState", R"({"states": [)" STATE_A R"(], "defaultState": "B"})", "/defaultState",
                   "no state \"B\""},
        BadContent{"TransitionTarget",
                   R"({"states": [{"name": "A", "transitions": [{"to": "B", "exitTime": 1}]}]})",
                   "/states/0/transitions/0/to", "no state \"B\""},
        BadContent{"TransitionWithoutReason", R"({"states": [{"name": "A", "transitions": [{"to": "A"}]}]})",
                   "/states/0/transitions/0", "needs conditions or an exit time"},
        BadContent{"AnyStateExitTime", R"({"states": [)" STATE_A R"(], "anyState": [{"to": "A", "exitTime": 1}]})",
                   "/anyState/0/exitTime", "unknown field"},
        BadContent{"ConditionParameter",
                   R"({"states": [)" STATE_A R"(], "anyState": [{"to": "A", "conditions": [{"parameter": "x"}]}]})",
                   "/anyState/0/conditions/0/parameter", "no parameter \"x\""},
        BadContent{"BoolGreater",
                   R"({"parameters": [{"name": "b", "type": "bool"}], "states": [)" STATE_A R"(],
                       "anyState": [{"to": "A", "conditions": [{"parameter": "b", "greater": 1}]}]})",
                   "/anyState/0/conditions/0/greater", "cannot be compared"},
        BadContent{"IntEqualsFraction",
                   R"({"parameters": [{"name": "i", "type": "int"}], "states": [)" STATE_A R"(],
                       "anyState": [{"to": "A", "conditions": [{"parameter": "i", "equals": 0.5}]}]})",
                   "/anyState/0/conditions/0/equals", "whole number"},
        BadContent{"BoolWithoutComparison",
                   R"({"parameters": [{"name": "b", "type": "bool"}], "states": [)" STATE_A R"(],
                       "anyState": [{"to": "A", "conditions": [{"parameter": "b"}]}]})",
                   "/anyState/0/conditions/0", "needs one of"},
        BadContent{"SpeedParameter", R"({"states": [{"name": "A", "speedParameter": "s"}]})",
                   "/states/0/speedParameter", "no float parameter"},
        BadContent{"NegativeSpeed", R"({"states": [{"name": "A", "speed": -1}]})", "/states/0/speed", "0 or more"},
        BadContent{"ClipPath", R"({"states": [{"name": "A", "clip": "Clips/Missing"}]})", "/states/0/clip",
                   "no clip at \"Clips/Missing\""},
        BadContent{"ClipLength", R"({"states": [{"name": "A", "clip": {"length": "long"}}]})",
                   "/states/0/clip/length", "expected a number, got \"long\""},
        BadContent{"ClipWithoutLength", R"({"states": [{"name": "A", "clip": {}}]})", "/states/0/clip/length",
                   "missing"},
        BadContent{"EventTime",
                   R"({"states": [{"name": "A", "clip": {"length": 1, "events": [{"time": 2, "operation": "X"}]}}]})",
                   "/states/0/clip/events/0/time", "outside the clip"},
        BadContent{"EventOperation",
                   R"({"states": [{"name": "A", "clip": {"length": 1, "events": [{"time": 0.5}]}}]})",
                   "/states/0/clip/events/0/operation", "missing"},
        BadContent{"EventTwoArguments",
                   R"({"states": [{"name": "A", "clip": {"length": 1,
                       "events": [{"time": 0, "operation": "X", "int": 1, "string": "a"}]}}]})",
                   "/states/0/clip/events/0", "at most one"},
        BadContent{"KeyOrder",
                   R"({"states": [{"name": "A", "clip": {"length": 1,
                       "tracks": [{"path": "x", "position": [[0.5, 0, 0, 0], [0.2, 1, 1, 1]]}]}}]})",
                   "/states/0/clip/tracks/0/position/1/0", "must increase"},
        BadContent{"KeyShape",
                   R"({"states": [{"name": "A", "clip": {"length": 1,
                       "tracks": [{"path": "x", "rotation": [[0, 90]]}]}}]})",
                   "/states/0/clip/tracks/0/rotation/0", "expected a key [time, x, y, z]"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AnimContent, ResourcesReportErrorsOfAnAnimatorFileWithItsPath) {
    engine::Log::SetEcho(false);
    // Here the errors are collected by the Resources object, not returned by the parser, so this
    // covers the path from a file on disk to Errors().
    engine::Resources resources(std::string(KUJI_FIXTURES_DIR) + "/anim");
    auto* controller = resources.Load<engine::AnimatorController>("Animators/BrokenClipPath");
    ASSERT_NE(controller, nullptr);  // what could be read still loads
    ASSERT_FALSE(resources.Errors().empty());
    // The expected text joins the end of the file name to the JSON path, so both must be present
    // and in this order.
    EXPECT_NE(resources.Errors().front().ToString().find("Animators/BrokenClipPath.json: /states/0/clip"),
              std::string::npos)
        << resources.Errors().front().ToString();
}

TEST(AnimContent, BadPartsAreSkippedAndTheRestStillPlays) {
    engine::Log::SetEcho(false);
    // This form takes just a file name in place of a load context, so there is no error list to
    // read; problems are looked up in the log instead.
    auto controller = engine::AnimatorController::FromJson(
        engine::Json::parse(R"({"states": [{"name": "A", "loop": true, "clip": {"length": 1,
            "events": [{"time": 5, "operation": "Hit"}, {"time": 0.5, "operation": "Hit"}]},
            "transitions": [{"to": "Nowhere", "exitTime": 1}]}]})"),
        std::string("content/Animators/Half.json"));
    ASSERT_TRUE(controller);
    EXPECT_TRUE(engine::Log::Contains("content/Animators/Half.json: /states/0/transitions/0/to"));
    ASSERT_EQ(controller->States().size(), 1u);
    // The transition names a state that does not exist, so it is dropped while its state is kept.
    EXPECT_TRUE(controller->States()[0].transitions.empty());
    // The event at 5 lies outside the 1 s clip and is skipped; the one at 0.5 remains.
    EXPECT_EQ(controller->States()[0].clip->Events().size(), 1u);
}

TEST(AnimContent, TrackSamplingInterpolatesAndHoldsPastTheEnds) {
    std::vector<engine::Vec3Key> keys{{0.0f, {0, 0, 0}}, {1.0f, {2, 0, 0}}, {2.0f, {2, 4, 0}}};
    struct Case {
        float time;
        engine::Vec3 expected;
    };
    // Times before the first key and after the last give those keys' values. 1.25 is a quarter of
    // the way from the key at 1 to the key at 2, so y is 0.25 * 4 = 1.
    for (const Case& c : {Case{-1.0f, {0, 0, 0}}, Case{0.5f, {1, 0, 0}}, Case{1.0f, {2, 0, 0}},
                          Case{1.25f, {2, 1, 0}}, Case{9.0f, {2, 4, 0}}}) {
        engine::Vec3 value = engine::TransformTrack::Sample(keys, c.time);
        EXPECT_NEAR(glm::length(value - c.expected), 0.0f, 1e-5) << "at " << c.time;
    }
    // Rotations are sampled as quaternions; halfway between yaw 0 and yaw 90 must come out as yaw
    // 45.
    std::vector<engine::QuatKey> turns{{0.0f, engine::math::Euler(0, 0, 0)}, {1.0f, engine::math::Euler(0, 90, 0)}};
    EXPECT_NEAR(engine::math::EulerAngles(engine::TransformTrack::Sample(turns, 0.5f)).y, 45.0f, 1e-3);
}

}  // namespace
