/*
 * Drives Animator components through an Engine and checks the current state, the events fired and
 * the node transforms. Tests set parameters or triggers and then call Step or RunFor; transitions
 * are taken in those calls, events of the playing clip reach the EventProbe on the same node, and
 * tracks move the named nodes. Several tests act from inside an event handler, where playback must
 * cope with a rebind, a destroyed node or a swapped controller. Later fixtures build controllers
 * in code, where states and parameters are referred to by the order in which they were added.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorSystem.h"
#include "engine/core/Log.h"
#include "tests/engine/anim/AnimTestSupport.h"

namespace {

using anim_test::Call;
using anim_test::EventProbe;
using engine::Animator;
using engine::Engine;
using engine::Node;
using engine::Vec3;
using Names = std::vector<std::string>;
// One frame at 60 per second. The event timing test also uses it as the limit for how late an
// event may fire.
constexpr float kFrame = 1.0f / 60;

// The fixture character: the "Ninja" controller on a node with an event probe and a Body/ArmR child.
class NinjaAnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEcho(false);
        loaded = anim_test::LoadController("Animators/Ninja");
        ASSERT_TRUE(loaded.errors.empty()) << loaded.errors.front().ToString();
        node = scene.CreateNode("Ninja");
        // The inner call runs first and makes Body under the character, then ArmR is made under
        // Body, which gives the path Body/ArmR.
        arm = scene.CreateNode("ArmR", scene.CreateNode("Body", node));
        probe = node->AddComponent<EventProbe>();
        animator = node->AddComponent<Animator>();
        animator->controller = loaded.controller;
    }

    void Cast(const char* trigger) { animator->SetTrigger(trigger); }

    // Members are destroyed in reverse order, so engine and its nodes go before loaded, and the
    // controller outlives the animator that points at it.
    anim_test::LoadedController loaded;
    Engine engine;
    // Must stay below engine, since it is initialised from it.
    engine::Scene& scene = engine.GetScene();
    Node* node = nullptr;
    Node* arm = nullptr;
    EventProbe* probe = nullptr;
    Animator* animator = nullptr;
};

TEST_F(NinjaAnimatorTest, StartsInTheDefaultStateWithDefaultParameters) {
    // No Step has run yet, so the getters must already reflect the controller assigned in SetUp.
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
    EXPECT_FALSE(animator->GetBool("Walk"));
    EXPECT_EQ(animator->GetInteger("IndexSpecial"), 0);
    EXPECT_FLOAT_EQ(animator->GetFloat("SpeedMultiplier"), 1.0f);
    EXPECT_EQ(engine.GetSystem<engine::AnimatorSystem>().Count(), 1u);
}

TEST_F(NinjaAnimatorTest, AnyStateTriggerLeavesAnyStateInTheSameFrameAndIsConsumed) {
    animator->SetBool("Walk", true);
    engine.Step(kFrame);
    ASSERT_EQ(animator->CurrentStateName(), "Walk");
    Cast("FireBall");
    // Setting a trigger only marks it; the state changes in the next Step, which also clears it.
    EXPECT_TRUE(animator->GetTrigger("FireBall"));
    engine.Step(kFrame);
    EXPECT_EQ(animator->CurrentStateName(), "FireBall");
    EXPECT_FALSE(animator->GetTrigger("FireBall"));
    // The time-0 event of the new state fires in the frame of the transition.
    EXPECT_EQ(probe->Operations(), (Names{"Begin"}));
}

TEST_F(NinjaAnimatorTest, EndOfClipTransitionFiresTheEndEventOnceThenCarriesTheRestOfTheFrame) {
    Cast("FireBall");
    engine.Step(kFrame);
    engine.RunFor(0.9f);
    ASSERT_EQ(animator->CurrentStateName(), "FireBall");
    engine.Step(0.25f);  // crosses the end at 1.0 with ~0.23 s to spare
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
    // FireBall has played 0.0167 + 0.9 + 0.25 = 1.1667 s against a clip of 1 s, so 0.1667 s
    // carries over into Idle. That passes Idle's event at 0.1, which is why "Step" ends the list
    // below.
    EXPECT_NEAR(animator->StateTime(), 0.9f + 0.25f + kFrame - 1.0f, 1e-4);
    EXPECT_EQ(probe->Operations(), (Names{"Begin", "Throw", "Amount", "ResetActionSkill", "Step"}));
    EXPECT_EQ(std::get<int>(probe->calls[3].argument), 2);
    // The end event still sees FireBall as the current state, so it must fire before the switch to
    // Idle.
    EXPECT_EQ(probe->calls[3].state, "FireBall");
    EXPECT_TRUE(animator->IsInTransition() == false);  // FireBall has no tracks: nothing to blend
    engine.RunFor(2.0f);
    EXPECT_EQ(probe->Count("ResetActionSkill"), 1);
}

TEST_F(NinjaAnimatorTest, EventArgumentsReachTheOperations) {
    Cast("FireBall");
    engine.RunFor(0.7f);
    ASSERT_EQ(probe->Operations(), (Names{"Begin", "Throw", "Amount"}));
    EXPECT_EQ(std::get<std::string>(probe->calls[1].argument), "FireBall");
    EXPECT_FLOAT_EQ(std::get<float>(probe->calls[2].argument), 2.5f);
    // An event without an argument arrives as monostate, not as an empty string or a zero.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(probe->calls[0].argument));
}

TEST_F(NinjaAnimatorTest, LeavingAStateEarlyFiresNoFurtherEventOfItsClip) {
    Cast("FireBall");
    engine.RunFor(0.4f);
    ASSERT_EQ(probe->Operations(), (Names{"Begin", "Throw"}));
    Cast("Fail");
    engine.RunFor(2.0f);
    EXPECT_EQ(probe->Count("Amount"), 0);
    EXPECT_EQ(probe->Count("ResetActionSkill"), 0);
    EXPECT_EQ(probe->Count("Begin"), 2);  // FireBall's at 0, then Fail's own at 0.2
    // Index 2 follows FireBall's Begin and Throw, so this is the Begin that Fail fired.
    EXPECT_EQ(probe->calls[2].state, "Fail");
}

TEST_F(NinjaAnimatorTest, RebindDropsTheRunningStateItsPendingEventsAndTheParameters) {
    // 1 is too low to enter Special, so this changes the parameter without changing the state.
    animator->SetInteger("IndexSpecial", 1);
    animator->SetFloat("SpeedMultiplier", 3.0f);
    Cast("FireBall");
    engine.RunFor(0.4f);
    Cast("Fail");  // pending trigger, dropped too
    animator->Rebind();
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
    // Exactly zero, because Rebind is checked before another frame runs.
    EXPECT_EQ(animator->StateTime(), 0.0);
    EXPECT_EQ(animator->GetInteger("IndexSpecial"), 0);
    EXPECT_FLOAT_EQ(animator->GetFloat("SpeedMultiplier"), 1.0f);
    EXPECT_FALSE(animator->GetTrigger("Fail"));
    // Drops what FireBall fired before the rebind, so that the counts below cover only what came
    // after it.
    probe->calls.clear();
    engine.RunFor(1.0f);
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
    EXPECT_EQ(probe->Count("Amount") + probe->Count("ResetActionSkill") + probe->Count("Begin"), 0);
    EXPECT_EQ(probe->Count("Step"), 4);  // Idle's two events per 0.5 s loop
}

TEST_F(NinjaAnimatorTest, RebindThenTriggerInOneFrameStartsTheSkillFromItsBeginning) {
    Cast("FireBall");
    engine.RunFor(0.5f);
    probe->calls.clear();
    animator->Rebind();
    Cast("FireBall");
    engine.RunFor(1.2f);
    // The cast takes 1 s of the 1.2 s, and the remaining 0.2 s passes Idle's event at 0.1 but not
    // the one at 0.4. A cast resumed from 0.5 s would lack Begin and Throw.
    EXPECT_EQ(probe->Operations(), (Names{"Begin", "Throw", "Amount", "ResetActionSkill", "Step"}));
}

TEST_F(NinjaAnimatorTest, HandlerThatRebindsStopsTheFrame) {
    probe->onCall = [&](const Call& call) {
        if (call.operation == "Throw") animator->Rebind();
    };
    Cast("FireBall");
    engine.Step(1.5f);  // one long frame passing every FireBall event
    EXPECT_EQ(probe->Operations(), (Names{"Begin", "Throw"}));
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
    // The rest of the 1.5 s frame is discarded, not played in Idle; otherwise the time would be
    // above zero and Idle's events would have been recorded.
    EXPECT_EQ(animator->StateTime(), 0.0);
}

TEST_F(NinjaAnimatorTest, HandlerThatSetsATriggerSwitchesStateWithinTheFrame) {
    probe->onCall = [&](const Call& call) {
        if (call.operation == "Throw") animator->SetTrigger("Fail");
    };
    Cast("FireBall");
    engine.Step(0.5f);
    // There is no second Step, so the trigger set by the handler must be taken before the running
    // one returns.
    EXPECT_EQ(animator->CurrentStateName(), "Fail");
    EXPECT_EQ(probe->Count("Amount"), 0);
}

TEST_F(NinjaAnimatorTest, HandlerThatDestroysTheNodeAtOnceIsSafe) {
    // node dangles once the handler has run, so the test asks this reference instead, which turns
    // false when the node is destroyed. The probe and the animator go with the node and must not
    // be touched afterwards either.
    engine::Ref<Node> ref(node);
    probe->onCall = [&](const Call& call) {
        if (call.operation == "Throw") engine::DestroyImmediate(node);
    };
    Cast("FireBall");
    engine.Step(1.5f);
    EXPECT_FALSE(ref);
    EXPECT_EQ(engine.GetSystem<engine::AnimatorSystem>().Count(), 0u);
    // More frames, to show that nothing still refers to the destroyed animator.
    engine.RunFor(0.5f);
}

TEST_F(NinjaAnimatorTest, HandlerThatSwapsTheControllerStopsTheFrame) {
    engine::AnimatorController small;
    engine::AnimatorState only;
    only.name = "Only";
    // One state without a clip, so it has no events that could add to the recorded list.
    small.AddState(only);
    probe->onCall = [&](const Call& call) {
        if (call.operation == "Throw") animator->controller = &small;  // a plain field write
    };
    Cast("FireBall");
    engine.Step(1.5f);
    EXPECT_EQ(probe->Operations(), (Names{"Begin", "Throw"}));
    // The handler did not call Rebind; the animator has to notice the new controller itself and
    // start in its default state.
    EXPECT_EQ(animator->CurrentStateName(), "Only");
    engine.RunFor(0.2f);
    animator->controller = nullptr;  // before `small` goes
}

TEST_F(NinjaAnimatorTest, HandlerThatDestroysAnotherAnimatorDuringThePassIsSafe) {
    Node* other = scene.CreateNode("Other");
    // This probe has no handler, so it is the cast on the Ninja node that destroys Other, while
    // the animators are being updated.
    other->AddComponent<EventProbe>();
    auto* otherAnimator = other->AddComponent<Animator>();
    otherAnimator->controller = loaded.controller;
    probe->onCall = [&](const Call& call) {
        if (call.operation == "Begin") engine::DestroyImmediate(other);
    };
    Cast("FireBall");
    engine.Step(kFrame);
    EXPECT_EQ(engine.GetSystem<engine::AnimatorSystem>().Count(), 1u);
    engine.RunFor(0.5f);
}

TEST_F(NinjaAnimatorTest, DisablingStopsPlaybackAndKeepsTheState) {
    Cast("FireBall");
    engine.RunFor(0.2f);
    animator->SetEnabled(false);
    engine.RunFor(2.0f);
    EXPECT_EQ(animator->CurrentStateName(), "FireBall");
    // Throw had not been reached after 0.2 s, and the 2 s spent disabled must not count towards
    // it.
    EXPECT_EQ(probe->Count("Throw"), 0);
    animator->SetEnabled(true);
    engine.RunFor(0.2f);
    // Playback resumes at about 0.2 s, and another 0.2 s is enough to reach Throw. This shows that
    // the time was kept as well as the state.
    EXPECT_EQ(probe->Count("Throw"), 1);
}

TEST_F(NinjaAnimatorTest, ReactivatingTheNodeRebindsUnlessAskedToKeepTheState) {
    for (bool keep : {false, true}) {
        // Starts both passes from Idle with default parameters, whatever the pass before left
        // behind.
        animator->Rebind();
        animator->keepStateOnDisable = keep;
        animator->SetBool("Walk", true);
        engine.Step(kFrame);
        ASSERT_EQ(animator->CurrentStateName(), "Walk");
        node->SetActive(false);
        // No frame runs after this, so the reset, or its absence, must be visible at once.
        node->SetActive(true);
        EXPECT_EQ(animator->CurrentStateName(), keep ? "Walk" : "Idle") << "keep " << keep;
        EXPECT_EQ(animator->GetBool("Walk"), keep);
    }
}

// One way of setting parameters, and the state expected one frame later.
struct ConditionCase {
    const char* name;
    std::function<void(Animator&)> set;
    const char* expected;
};

void PrintTo(const ConditionCase& c, std::ostream* os) { *os << c.name; }

// Takes the parameter through WithParamInterface, because TestWithParam would bring in a second
// ::testing::Test base beside the one from NinjaAnimatorTest.
class NinjaConditionTest : public NinjaAnimatorTest, public ::testing::WithParamInterface<ConditionCase> {};

TEST_P(NinjaConditionTest, ConditionsChooseTheState) {
    GetParam().set(*animator);
    engine.Step(kFrame);
    EXPECT_EQ(animator->CurrentStateName(), GetParam().expected);
}

// The integer rows sit on both sides of the threshold: 3 enters Special, 2 stays in Idle. The last
// two rows show that a setter of the wrong type and an unknown name leave the state alone.
INSTANTIATE_TEST_SUITE_P(
    Conditions, NinjaConditionTest,
    ::testing::Values(ConditionCase{"BoolTrue", [](Animator& a) { a.SetBool("Walk", true); }, "Walk"},
                      ConditionCase{"BoolFalse", [](Animator& a) { a.SetBool("Walk", false); }, "Idle"},
                      ConditionCase{"IntAbove", [](Animator& a) { a.SetInteger("IndexSpecial", 3); }, "Special"},
                      ConditionCase{"IntAtThreshold", [](Animator& a) { a.SetInteger("IndexSpecial", 2); }, "Idle"},
                      ConditionCase{"TriggerReset",
                                    [](Animator& a) {
                                        // Set and withdrawn before a frame runs, so the transition
                                        // must not see it.
                                        a.SetTrigger("FireBall");
                                        a.ResetTrigger("FireBall");
                                    },
                                    "Idle"},
                      ConditionCase{"WrongTypeIgnored", [](Animator& a) { a.SetBool("IndexSpecial", true); }, "Idle"},
                      ConditionCase{"UnknownIgnored", [](Animator& a) { a.SetTrigger("Dance"); }, "Idle"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NinjaAnimatorTest, ExitTimeWaitsForItsConditions) {
    animator->SetInteger("IndexSpecial", 3);
    engine.RunFor(1.0f);  // Special's clip is 0.2 s long; its exit needs IndexSpecial < 3
    EXPECT_EQ(animator->CurrentStateName(), "Special");
    // Special does not loop, so its normalized time stops at 1 even though 1 s is five times the
    // clip's length.
    EXPECT_FLOAT_EQ(animator->NormalizedTime(), 1.0f);
    animator->SetInteger("IndexSpecial", 0);
    // The exit time has long passed, so one frame is enough once the condition holds.
    engine.Step(kFrame);
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
}

TEST_F(NinjaAnimatorTest, AnyStateTransitionToItselfIsSkippedWhenContentForbidsIt) {
    Cast("Fail");
    engine.RunFor(0.3f);
    ASSERT_EQ(probe->Count("Begin"), 1);
    Cast("Fail");  // stays pending: Fail cannot restart itself
    // Brings Fail to about 0.35 s, still inside its 0.4 s clip. A restart would have put the state
    // time back near zero, which the check against 0.3 would catch.
    engine.RunFor(0.05f);
    EXPECT_EQ(animator->CurrentStateName(), "Fail");
    EXPECT_GT(animator->StateTime(), 0.3);
    EXPECT_TRUE(animator->GetTrigger("Fail"));
}

TEST_F(NinjaAnimatorTest, LoopingStateFiresItsEventsOnEveryPassEvenInOneLongFrame) {
    engine.Step(1.3f);  // Idle: 0.5 s loop with events at 0.1 and 0.4 -> 2 + 2 + 1
    EXPECT_EQ(probe->Count("Step"), 5);
    // For a looping state the whole passes are counted in: 1.3 / 0.5 = 2.6, not 0.6.
    EXPECT_NEAR(animator->NormalizedTime(), 2.6f, 1e-4);
    engine.RunFor(0.5f);
    // From 1.3 s to 1.8 s playback passes the events at 1.4 and 1.6; the next one would be at 1.9.
    EXPECT_EQ(probe->Count("Step"), 7);
}

TEST_F(NinjaAnimatorTest, SpeedParameterScalesTheState) {
    animator->SetBool("Walk", true);
    animator->SetFloat("SpeedMultiplier", 2.0f);
    engine.Step(kFrame);
    ASSERT_EQ(animator->CurrentStateName(), "Walk");
    // Removes what was recorded on the way into Walk.
    probe->calls.clear();
    engine.RunFor(1.0f);  // Walk: 1 s loop, event at 0.5, played twice as fast
    // 1 s at double speed covers 2 s of the clip, so the event is passed at 0.5 and again at 1.5.
    EXPECT_EQ(probe->Count("Step"), 2);
}

TEST_F(NinjaAnimatorTest, TransformTracksMoveTheNamedNodes) {
    Cast("Fail");
    engine.Step(kFrame);
    // Both steps add up to 0.2 s, since the frame that takes the trigger already plays the new
    // state. That is half the clip.
    engine.Step(0.2f - kFrame);  // Fail plays for 0.2 s of its 0.4 s clip
    EXPECT_NEAR(arm->LocalPosition().y, 1.0f, 1e-3);
    EXPECT_NEAR(arm->LocalEulerAngles().y, 45.0f, 1e-2);
    EXPECT_NEAR(node->LocalScale().x, 2.0f, 1e-3);  // "" is the animator's own node
    engine.Step(0.1f);
    // At 0.3 s of 0.4 s; y has grown by 0.5 in 0.1 s, the same rate as from 0 to 1 over the first
    // 0.2 s.
    EXPECT_NEAR(arm->LocalPosition().y, 1.5f, 1e-3);
}

TEST_F(NinjaAnimatorTest, PlayJumpsToAStateSkippingEarlierEvents) {
    // Starting at 0.5 leaves out Begin and Throw. After 0.7 s the 1 s clip has ended, and the 0.2
    // s left over reaches Idle's first event.
    EXPECT_TRUE(animator->Play("FireBall", 0.5f));
    engine.RunFor(0.7f);
    EXPECT_EQ(probe->Operations(), (Names{"Amount", "ResetActionSkill", "Step"}));
    // An unknown state name is answered with false.
    EXPECT_FALSE(animator->Play("Nope"));
}

TEST_F(NinjaAnimatorTest, InstantiateCopiesControllerAndSpeedAndStartsFresh) {
    animator->speed = 2.0f;
    Cast("FireBall");
    engine.Step(kFrame);
    Node* copy = scene.Instantiate(*node);
    auto* copied = copy->GetComponent<Animator>();
    ASSERT_NE(copied, nullptr);
    // The copy points at the same controller object; the controller itself is not duplicated.
    EXPECT_EQ(copied->controller.Get(), loaded.controller);
    EXPECT_FLOAT_EQ(copied->speed, 2.0f);
    // The source is in FireBall by now, so the copy must not take over the running state.
    EXPECT_EQ(copied->CurrentStateName(), "Idle");
}

TEST_F(NinjaAnimatorTest, UnknownParameterIsReportedOnceAndChangesNothing) {
    // The log is shared by the tests of this program, so earlier lines are dropped before
    // counting.
    engine::Log::Clear();
    animator->SetTrigger("Moonwalk");
    animator->SetTrigger("Moonwalk");
    int lines = 0;
    // The comparison adds 1 for a line that mentions the parameter and 0 otherwise.
    for (const auto& line : engine::Log::Lines()) lines += line.text.find("\"Moonwalk\"") != std::string::npos;
    EXPECT_EQ(lines, 1);
    EXPECT_FALSE(animator->GetTrigger("Moonwalk"));
}

TEST_F(NinjaAnimatorTest, TimeScaleZeroHoldsPlayback) {
    engine::Time::SetTimeScale(0.0f);
    Cast("FireBall");
    engine.RunFor(1.0f);
    EXPECT_EQ(animator->CurrentStateName(), "FireBall");  // transitions still happen; time stands still
    // Even FireBall's event at time 0 waits until time moves again.
    EXPECT_TRUE(probe->calls.empty());
    // The scale is set through a static call, not on this engine, so the test puts it back itself.
    engine::Time::SetTimeScale(1.0f);
    engine.RunFor(0.35f);
    EXPECT_EQ(probe->Count("Throw"), 1);
}

// One clip, events at a third, two thirds and the very end, played at several speeds.
struct SpeedCase {
    // The two speeds are multiplied: 1.5 and 2 play the clip at three times its normal rate.
    float animatorSpeed;
    float stateSpeed;
};

void PrintTo(const SpeedCase& c, std::ostream* os) {
    *os << "animator x" << c.animatorSpeed << ", state x" << c.stateSpeed;
}

class EventTimingTest : public ::testing::TestWithParam<SpeedCase> {
protected:
    void SetUp() override {
        engine::Log::SetEcho(false);
        clip = std::make_unique<engine::AnimationClip>();
        clip->SetLength(1.2f);
        // Added out of order on purpose of the check: events must still fire by time. The argument
        // repeats the event's own time, so the test can work out when it was due.
        for (float time : {1.2f, 0.4f, 0.8f}) clip->AddEvent({time, "Hit", time});
        engine::AnimatorState state;
        state.name = "Cast";
        state.clip = clip.get();
        state.speed = GetParam().stateSpeed;
        controller.AddState(state);
        node = engine.GetScene().CreateNode("n");
        probe = node->AddComponent<EventProbe>();
        auto* animator = node->AddComponent<Animator>();
        animator->controller = &controller;
        animator->speed = GetParam().animatorSpeed;
    }
    // The state and the animator hold plain pointers to the clip and the controller, so both are
    // declared above engine and are destroyed after it.
    std::unique_ptr<engine::AnimationClip> clip;
    engine::AnimatorController controller;
    Engine engine;
    Node* node = nullptr;
    EventProbe* probe = nullptr;
};

TEST_P(EventTimingTest, EachEventFiresOnceInTheFrameThatReachesItsScaledTime) {
    float rate = GetParam().animatorSpeed * GetParam().stateSpeed;
    // Plays the whole clip and one second more, in which a repeated event would show up. At 0.25 *
    // 0.5 = 0.125 the clip takes 9.6 s.
    engine.RunFor(1.2f / rate + 1.0f);
    ASSERT_EQ(probe->calls.size(), 3u);
    for (const Call& call : probe->calls) {
        // Converts clip time to game time: at rate 3 the event at 1.2 is due after 0.4 s.
        double due = std::get<float>(call.argument) / rate;
        EXPECT_GE(call.gameTime, due - 1e-4) << "event at " << std::get<float>(call.argument);
        // An event may not fire early, and the frame that fires it must have begun before it was
        // due; 1e-4 allows for rounding.
        EXPECT_LT(call.gameTime - kFrame, due + 1e-4) << "event at " << std::get<float>(call.argument);
    }
}

INSTANTIATE_TEST_SUITE_P(Speeds, EventTimingTest,
                         ::testing::Values(SpeedCase{1, 1}, SpeedCase{2, 1}, SpeedCase{0.5f, 1}, SpeedCase{1, 3},
                                           SpeedCase{1.5f, 2}, SpeedCase{0.25f, 0.5f}));

TEST(AnimatorFromContent, APrefabNamesItsControllerAndPlaysAtItsSpeed) {
    engine::Log::SetEcho(false);
    engine::Resources resources(std::string(KUJI_FIXTURES_DIR) + "/anim");
    // The prefab stays owned by the resources, and the cast gives null if the file holds something
    // other than a node. What plays in the scene is an instance of it.
    auto* rig = dynamic_cast<Node*>(resources.Load("Prefabs/NinjaRig"));
    ASSERT_NE(rig, nullptr);
    ASSERT_TRUE(resources.Errors().empty()) << resources.Errors().front().ToString();
    Engine engine;
    Node* ninja = engine.GetScene().Instantiate(*rig);
    auto* animator = ninja->GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    // Loading the path again returns the same object, so the prefab refers to the shared
    // controller.
    EXPECT_EQ(animator->controller.Get(), resources.Load<engine::AnimatorController>("Animators/Ninja"));
    animator->SetTrigger("FireBall");
    engine.RunFor(0.55f);  // speed 2: the 1 s cast is over after 0.5 s
    EXPECT_EQ(ninja->GetComponent<EventProbe>()->Count("ResetActionSkill"), 1);
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
}

// Two states with transform tracks and a blended transition between them.
class BlendTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEcho(false);
        for (float x : {0.0f, 10.0f}) {
            auto clip = std::make_unique<engine::AnimationClip>();
            clip->SetLength(1.0f);
            // A track with a single key holds one constant pose: x = 0 in Rest and x = 10 in
            // Reach. The empty lists are rotation and scale.
            clip->AddTrack({"Arm", {{0.0f, Vec3{x, 0, 0}}}, {}, {}});
            engine::AnimatorState state;
            state.name = x == 0.0f ? "Rest" : "Reach";
            // The controller takes ownership of the clip, so it lives as long as the states that
            // use it.
            state.clip = controller.OwnClip(std::move(clip));
            state.loop = true;
            controller.AddState(state);
        }
        controller.AddParameter({"Go", engine::AnimatorParameterType::Trigger, {}});
        engine::AnimatorTransition go;
        // Numbers follow the order of the Add calls: state 0 is Rest, state 1 is Reach, and the 0
        // in the condition below is the parameter "Go".
        go.target = 1;
        go.duration = 0.5f;
        go.conditions.push_back({0, engine::AnimatorConditionMode::TriggerSet, {}});
        controller.AddTransition(0, go);
        node = engine.GetScene().CreateNode("n");
        arm = engine.GetScene().CreateNode("Arm", node);
        animator = node->AddComponent<Animator>();
        animator->controller = &controller;
    }
    engine::AnimatorController controller;
    Engine engine;
    Node* node = nullptr;
    Node* arm = nullptr;
    Animator* animator = nullptr;
};

TEST_F(BlendTest, TransitionDurationBlendsTheTracksWhileTheStateChangesAtOnce) {
    engine.Step(kFrame);
    animator->SetTrigger("Go");
    engine.Step(kFrame);
    EXPECT_EQ(animator->CurrentStateName(), "Reach");
    EXPECT_TRUE(animator->IsInTransition());
    engine.Step(0.25f - kFrame);
    // 0.25 s into a blend of 0.5 s the weight is one half, so x lies midway between 0 and 10.
    EXPECT_NEAR(arm->LocalPosition().x, 5.0f, 1e-3f);
    engine.RunFor(0.3f);
    EXPECT_FALSE(animator->IsInTransition());
    // 0.55 s is past the end of the blend, so Reach alone sets the position.
    EXPECT_NEAR(arm->LocalPosition().x, 10.0f, 1e-5f);
}

TEST_F(BlendTest, SwappingTheControllerMidBlendStartsCleanly) {
    engine.Step(kFrame);
    animator->SetTrigger("Go");
    engine.Step(kFrame);
    // Makes sure the swap really happens during the blend; without it the test could pass for the
    // wrong reason.
    ASSERT_TRUE(animator->IsInTransition());
    engine::AnimatorController single;
    engine::AnimatorState only;
    only.name = "Only";
    // This controller has just state 0, while the animator is in state 1 of the old one, so
    // nothing of the running blend may be carried over.
    single.AddState(only);
    animator->controller = &single;
    engine.RunFor(0.2f);
    EXPECT_EQ(animator->CurrentStateName(), "Only");
    EXPECT_FALSE(animator->IsInTransition());
    animator->controller = nullptr;
}

// Animators that share a clip share its sampling. Three of them play one clip at different times
// and speeds (two in step); each must end up with exactly the pose of an animator whose clip is its
// own copy.
void AddSwingStates(engine::AnimatorController& controller, int copies) {
    // Each pass builds a separate clip with equal keys, so the states differ in name and clip
    // object but not in motion.
    for (int i = 0; i < copies; ++i) {
        auto clip = std::make_unique<engine::AnimationClip>();
        clip->SetLength(1.0f);
        engine::TransformTrack arm;
        arm.path = "Arm";
        arm.position = {{0.0f, Vec3{0, 1, 0}}, {0.3f, Vec3{0.5f, 1.2f, 0}}, {1.0f, Vec3{0, 1, 0}}};
        arm.rotation = {{0.0f, engine::math::Euler(0, 0, 0)}, {0.5f, engine::math::Euler(40, 10, 0)},
                        {1.0f, engine::math::Euler(0, 0, 0)}};
        arm.scale = {{0.0f, Vec3{1.0f}}, {1.0f, Vec3{1.5f}}};
        clip->AddTrack(arm);
        // The last key is at 0.6 in a clip of 1 s, so the leg holds that rotation until the loop
        // starts again.
        clip->AddTrack({"Leg", {}, {{0.0f, engine::math::Euler(-30, 0, 0)}, {0.6f, engine::math::Euler(30, 0, 5)}}, {}});
        engine::AnimatorState state;
        state.name = "Swing" + std::to_string(i);
        state.clip = controller.OwnClip(std::move(clip));
        state.loop = true;
        controller.AddState(state);
    }
}

TEST(SharedClipPose, AnimatorsOnOneClipGetThePoseOfTheirOwnTime) {
    engine::Log::SetEcho(false);
    Engine engine;
    engine::AnimatorController shared, own;
    AddSwingStates(shared, 1);
    AddSwingStates(own, 3);
    struct Case {
        float start;
        float speed;
    };
    // The first and third rows are equal, which makes two animators run in step; the second has
    // its own start and speed.
    const Case cases[] = {{0.0f, 1.0f}, {0.37f, 1.3f}, {0.0f, 1.0f}};
    std::vector<Node*> sharedNodes, ownNodes;
    for (int i = 0; i < 3; ++i)
        for (bool isShared : {true, false}) {
            Node* node = engine.GetScene().CreateNode("n");
            engine.GetScene().CreateNode("Arm", node);
            engine.GetScene().CreateNode("Leg", node);
            auto* animator = node->AddComponent<Animator>();
            animator->controller = isShared ? &shared : &own;
            animator->speed = cases[i].speed;
            ASSERT_TRUE(animator->Play(isShared ? "Swing0" : "Swing" + std::to_string(i), cases[i].start));
            (isShared ? sharedNodes : ownNodes).push_back(node);
        }
    // 90 frames are 1.5 s, enough for the animators to pass the end of the 1 s clip and loop.
    for (int frame = 0; frame < 90; ++frame) {
        engine.Step(kFrame);
        for (int i = 0; i < 3; ++i)
            for (const char* part : {"Arm", "Leg"}) {
                const Node* a = sharedNodes[i]->Find(part);
                const Node* b = ownNodes[i]->Find(part);
                // Compared for exact equality, not within a tolerance: sharing the sampling must
                // not change even the rounding.
                ASSERT_EQ(a->LocalPosition(), b->LocalPosition()) << part << " of animator " << i << ", frame " << frame;
                ASSERT_EQ(a->LocalRotation(), b->LocalRotation()) << part << " of animator " << i << ", frame " << frame;
                ASSERT_EQ(a->LocalScale(), b->LocalScale()) << part << " of animator " << i << ", frame " << frame;
            }
    }
    // And the pose is the tracks' own sampling at the clip's time.
    const engine::AnimationClip& clip = *own.States()[1].clip.Get();
    // 0.37 + 1.5 * 1.3 = 2.32, which wraps to 0.32 in the 1 s clip.
    float time = std::fmod(0.37f + 90 * kFrame * 1.3f, 1.0f);
    Node* arm = ownNodes[1]->Find("Arm");
    EXPECT_NEAR(glm::distance(arm->LocalPosition(), engine::TransformTrack::Sample(clip.Tracks()[0].position, time)), 0.0f,
                1e-4f);
    EXPECT_NEAR(engine::math::Angle(arm->LocalRotation(), engine::TransformTrack::Sample(clip.Tracks()[0].rotation, time)),
                0.0f, 0.05f);
    // Animators 0 and 2 have the same start and speed, so they must agree exactly.
    EXPECT_EQ(sharedNodes[0]->Find("Leg")->LocalRotation(), sharedNodes[2]->Find("Leg")->LocalRotation());
}

// A state whose transitions all wait on parameters is not looked at again while nothing changes;
// a parameter set after a long quiet spell, a trigger, or a transition added to the controller in
// play must still be taken at the next frame.
TEST(QuietAnimator, ChangesAfterALongQuietSpellAreTakenAtTheNextFrame) {
    engine::Log::SetEcho(false);
    Engine engine;
    engine::AnimatorController controller;
    // The states become numbers 0, 1 and 2 in this order, and the parameters below are numbered in
    // the same way; targets and conditions use these numbers.
    for (const char* name : {"Rest", "Reach", "Far"}) {
        engine::AnimatorState state;
        state.name = name;
        state.loop = true;
        controller.AddState(state);
    }
    controller.AddParameter({"Go", engine::AnimatorParameterType::Bool, {}});
    controller.AddParameter({"Level", engine::AnimatorParameterType::Int, {}});
    controller.AddParameter({"Back", engine::AnimatorParameterType::Trigger, {}});
    engine::AnimatorTransition go;
    go.target = 1;
    // The operand holds a bool, an int and a float in that order, and the parameter's type decides
    // which one counts: here it is true, further down the int 2.
    go.conditions.push_back({0, engine::AnimatorConditionMode::Equals, {true, 0, 0.0f}});
    controller.AddTransition(0, go);
    engine::AnimatorTransition back;
    back.target = 0;
    back.conditions.push_back({2, engine::AnimatorConditionMode::TriggerSet, {}});
    controller.AddTransition(1, back);
    Node* node = engine.GetScene().CreateNode("n");
    auto* animator = node->AddComponent<Animator>();
    animator->controller = &controller;

    engine.RunFor(0.5f);
    animator->SetBool("Go", false);  // the same value: still nothing to take
    engine.Step(kFrame);
    EXPECT_EQ(animator->CurrentStateName(), "Rest");
    animator->SetBool("Go", true);
    engine.Step(kFrame);
    EXPECT_EQ(animator->CurrentStateName(), "Reach");

    // Must be false before the way back, or Rest would lead straight on to Reach again.
    animator->SetBool("Go", false);
    engine.RunFor(0.5f);
    animator->SetTrigger("Back");
    engine.Step(kFrame);
    EXPECT_EQ(animator->CurrentStateName(), "Rest");
    EXPECT_FALSE(animator->GetTrigger("Back"));

    animator->SetInteger("Level", 3);  // no transition reads it yet
    engine.RunFor(0.5f);
    EXPECT_EQ(animator->CurrentStateName(), "Rest");
    engine::AnimatorTransition far;
    far.target = 2;
    // Level stays at 3, so without this the condition would let Far enter itself again.
    far.canTransitionToSelf = false;
    far.conditions.push_back({1, engine::AnimatorConditionMode::Greater, {false, 2, 0.0f}});
    controller.AddAnyStateTransition(far);
    engine.Step(kFrame);
    EXPECT_EQ(animator->CurrentStateName(), "Far");
    // controller is declared after engine and is destroyed first, so the animator lets go of it
    // here.
    animator->controller = nullptr;
}

TEST(AnimatorWithoutController, IsInertAndSafe) {
    engine::Log::SetEcho(false);
    Engine engine;
    auto* animator = engine.GetScene().CreateNode("n")->AddComponent<Animator>();
    // With no controller there are no parameters or states, yet these calls and the frames after
    // them must go through without effect.
    animator->SetTrigger("Any");
    animator->Rebind();
    engine.RunFor(0.1f);
    EXPECT_EQ(animator->CurrentStateName(), "");
    // -1 stands for no state, as 0 would be the first one.
    EXPECT_EQ(animator->CurrentState(), -1);
}

TEST(AnimatorControllerLifetime, ADestroyedControllerLeavesTheAnimatorInert) {
    engine::Log::SetEcho(false);
    Engine engine;
    auto controller = std::make_unique<engine::AnimatorController>();
    engine::AnimatorState only;
    only.name = "Only";
    controller->AddState(only);
    auto* animator = engine.GetScene().CreateNode("n")->AddComponent<Animator>();
    animator->controller = controller.get();
    engine.Step(kFrame);
    EXPECT_EQ(animator->CurrentStateName(), "Only");
    // Nothing clears the animator's field here; it still refers to the destroyed controller and
    // has to read as empty in the frames that follow.
    controller.reset();
    engine.RunFor(0.1f);
    EXPECT_EQ(animator->CurrentStateName(), "");
}

}  // namespace
