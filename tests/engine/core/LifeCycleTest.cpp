/*
 * Runs an engine frame by frame and checks which script hooks are called, in what order, and how
 * activating, enabling, moving and destroying change that. The LifeCycle tests attach Recorders,
 * which write their label and the hook's name to one shared journal; Take returns the entries and
 * empties it, so an expectation covers just what happened since the previous Take. The ScriptHooks
 * tests count calls instead, to show that the shortcuts the update loops use to skip scripts lose
 * no call. Recorder's fields and operations are registered first, so that the engine can reach
 * them by name.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/core/Serialization.h"
#include "tests/engine/core/Recorder.h"

namespace test {
// The fields named here are the ones a copy or a saved form can carry. Recorder's other members,
// such as onUpdate, are not listed and so stay behind; a new field that must travel needs its own
// line.
KUJI_REGISTER_COMPONENT(Recorder) {
    type.Base<engine::Script>()
        .Field("label", &Recorder::label)
        .Field("target", &Recorder::target)
        .Field("partner", &Recorder::partner)
        .Field("count", &Recorder::count)
        .Operation("Ping", &Recorder::Ping)
        .Operation("PingWith", &Recorder::PingWith)
        .Operation("Say", &Recorder::Say);
}
}  // namespace test

namespace {

using engine::Engine;
using engine::Node;
using test::Recorder;
using test::TheJournal;
using Calls = std::vector<std::string>;

class LifeCycle : public ::testing::Test {
protected:
    // Drops what the previous test left, including the OnDisable and OnDestroy entries its engine
    // wrote while being torn down.
    void SetUp() override { TheJournal().Take(); }
    // The member hides the free function of the same name, so without test:: this would call
    // itself without end.
    Recorder* AddRecorder(Node* node, const std::string& label) { return test::AddRecorder(node, label); }
    Engine engine;
    // Bound to the engine above, which therefore has to be declared first.
    engine::Scene& scene = engine.GetScene();
};

TEST_F(LifeCycle, ActiveNodeGetsAwakeAndEnableAtAttachThenStartBeforeFirstUpdate) {
    Node* node = scene.CreateNode("a");
    // Awake and OnEnable run inside AddComponent, before the caller can set a label, so they are
    // recorded under the default "r". AddRecorder, used in the other tests, has the label in place
    // by then.
    auto* recorder = node->AddComponent<Recorder>();
    EXPECT_EQ(TheJournal().Take(), (Calls{"r.Awake", "r.OnEnable"}));
    recorder->label = "r";
    // Start waits for the next step and comes before the first Update; the second step shows that
    // it is not repeated.
    engine.Step(1.0f / 60);
    EXPECT_EQ(TheJournal().Take(), (Calls{"r.Start", "r.Update", "r.LateUpdate"}));
    engine.Step(1.0f / 60);
    EXPECT_EQ(TheJournal().Take(), (Calls{"r.Update", "r.LateUpdate"}));
}

TEST_F(LifeCycle, InactiveNodeWaitsForActivation) {
    Node* node = scene.CreateNode("a");
    // Switched off before the script is attached, so that attaching it calls nothing.
    node->SetActive(false);
    AddRecorder(node, "r");
    engine.Step(1.0f / 60);
    EXPECT_TRUE(TheJournal().Take().empty());
    node->SetActive(true);
    EXPECT_EQ(TheJournal().Take(), (Calls{"r.Awake", "r.OnEnable"}));
    engine.Step(1.0f / 60);
    EXPECT_EQ(TheJournal().Take(), (Calls{"r.Start", "r.Update", "r.LateUpdate"}));
}

// Awake needs just an active node. OnEnable and Start also need the component itself to be
// enabled, so they stay pending until SetEnabled(true).
TEST_F(LifeCycle, DisabledComponentIsCreatedButNotEnabledOrStarted) {
    Node* node = scene.CreateNode("a");
    node->SetActive(false);
    auto* recorder = AddRecorder(node, "r");
    recorder->SetEnabled(false);
    node->SetActive(true);
    EXPECT_EQ(TheJournal().Take(), (Calls{"r.Awake"}));
    engine.Step(1.0f / 60);
    EXPECT_TRUE(TheJournal().Take().empty());
    recorder->SetEnabled(true);
    engine.Step(1.0f / 60);
    EXPECT_EQ(TheJournal().Take(), (Calls{"r.OnEnable", "r.Start", "r.Update", "r.LateUpdate"}));
}

// The two ways to switch a script off, which must look the same to the script.
struct ToggleCase {
    const char* name;
    bool byNode;  // deactivate the node instead of disabling the component
};
// GoogleTest finds this by argument lookup and prints the name in failures instead of the raw
// bytes.
void PrintTo(const ToggleCase& c, std::ostream* out) { *out << c.name; }

class Toggle : public LifeCycle, public ::testing::WithParamInterface<ToggleCase> {};

TEST_P(Toggle, DisableAndReEnableRunsTheHooksOnceEach) {
    Node* parent = scene.CreateNode("parent");
    Node* child = scene.CreateNode("child", parent);
    auto* recorder = AddRecorder(child, "r");
    engine.Step(1.0f / 60);
    TheJournal().Take();
    // The node case switches the parent, not the script's own node, so the change has to travel
    // down the tree.
    auto set = [&](bool on) {
        if (GetParam().byNode)
            parent->SetActive(on);
        else
            recorder->SetEnabled(on);
    };
    set(false);
    set(false);
    // Switched off twice but told once: a call that changes nothing runs no hook.
    EXPECT_EQ(TheJournal().Take(), (Calls{"r.OnDisable"}));
    EXPECT_FALSE(recorder->IsActiveAndEnabled());
    engine.Step(1.0f / 60);
    EXPECT_TRUE(TheJournal().Take().empty());
    set(true);
    EXPECT_EQ(TheJournal().Take(), (Calls{"r.OnEnable"}));
    engine.Step(1.0f / 60);
    EXPECT_EQ(TheJournal().Take(), (Calls{"r.Update", "r.LateUpdate"}));  // no second Start
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(ComponentOrNode, Toggle,
                         ::testing::Values(ToggleCase{"component", false}, ToggleCase{"node", true}),
                         [](auto& info) { return std::string(info.param.name); });

// A parent runs before its children, and siblings run in their order under the parent. The
// recorders are attached as b, a1, a, so an engine that went by order of attachment would fail
// here.
TEST_F(LifeCycle, UpdatesRunInTreeOrder) {
    Node* a = scene.CreateNode("a");
    Node* b = scene.CreateNode("b");
    Node* a1 = scene.CreateNode("a1", a);
    AddRecorder(b, "b");
    AddRecorder(a1, "a1");
    AddRecorder(a, "a");
    engine.Step(1.0f / 60);
    EXPECT_EQ(test::Only(TheJournal().Take(), "Update"), (Calls{"a.Update", "a1.Update", "b.Update"}));
    // Reordering siblings takes effect in the next frame, with no script attached or enabled
    // again.
    b->SetAsFirstSibling();
    engine.Step(1.0f / 60);
    EXPECT_EQ(test::Only(TheJournal().Take(), "Update"), (Calls{"b.Update", "a.Update", "a1.Update"}));
}

// Destroy only marks the node. b still has its Update and LateUpdate in this frame, and its
// notices come after the last late update.
TEST_F(LifeCycle, DestroyedDuringUpdateStillFinishesTheFrameThenGetsNotices) {
    Node* a = scene.CreateNode("a");
    Node* b = scene.CreateNode("b");
    auto* ra = AddRecorder(a, "a");
    AddRecorder(b, "b");
    engine.Step(1.0f / 60);
    TheJournal().Take();
    ra->onUpdate = [b](Recorder&) { engine::Destroy(b); };
    // A Ref turns empty when its node is gone, which a plain pointer could not show.
    engine::Ref<Node> bRef = b;
    engine.Step(1.0f / 60);
    EXPECT_EQ(TheJournal().Take(), (Calls{"a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate", "b.OnDisable",
                                          "b.OnDestroy"}));
    EXPECT_FALSE(bRef);
}

// DestroyImmediate runs OnDisable and OnDestroy inside the call, in the middle of a's Update. b
// comes later in the tree, so its turn never arrives.
TEST_F(LifeCycle, DestroyImmediateDuringUpdateSkipsTheRestOfTheFrame) {
    Node* a = scene.CreateNode("a");
    Node* b = scene.CreateNode("b");
    auto* ra = AddRecorder(a, "a");
    AddRecorder(b, "b");
    engine.Step(1.0f / 60);
    TheJournal().Take();
    ra->onUpdate = [b](Recorder& self) {
        engine::DestroyImmediate(b);
        self.onUpdate = nullptr;
    };
    engine.Step(1.0f / 60);
    EXPECT_EQ(TheJournal().Take(), (Calls{"a.Update", "b.OnDisable", "b.OnDestroy", "a.LateUpdate"}));
}

// The destroy notices pair with Awake: a script that never woke has nothing to undo and hears
// nothing.
TEST_F(LifeCycle, NeverCreatedComponentGetsNoDestroyNotice) {
    Node* node = scene.CreateNode("a");
    node->SetActive(false);
    AddRecorder(node, "r");
    engine::DestroyImmediate(node);
    EXPECT_TRUE(TheJournal().Take().empty());
}

TEST_F(LifeCycle, QuitNoticesReachEveryLiveComponentBeforeTeardown) {
    {
        // A second engine in its own block, so that its destructor has run by the time the journal
        // is read.
        Engine local;
        Node* on = local.GetScene().CreateNode("on");
        Node* off = local.GetScene().CreateNode("off");
        off->SetActive(false);
        AddRecorder(on, "on");
        AddRecorder(off, "off");
        local.Step(1.0f / 60);
        TheJournal().Take();
        bool listenerCalled = false;
        local.AddQuitListener([&] { listenerCalled = true; });
        local.Quit();
        EXPECT_TRUE(listenerCalled);
    }
    // off never woke, yet it hears of the quit; it gets no OnDisable or OnDestroy, for which it
    // would have had to wake.
    EXPECT_EQ(TheJournal().Take(),
              (Calls{"on.OnApplicationQuit", "off.OnApplicationQuit", "on.OnDisable", "on.OnDestroy"}));
}

// The new script wakes at once but has no Update in the frame that made it, as it has not started.
// In the next frame all starts come before the first update, so late.Start precedes a.Update even
// though a stands earlier in the tree.
TEST_F(LifeCycle, ComponentCreatedDuringUpdateStartsNextFrame) {
    Node* a = scene.CreateNode("a");
    auto* ra = AddRecorder(a, "a");
    engine.Step(1.0f / 60);
    TheJournal().Take();
    ra->onUpdate = [this](Recorder& self) {
        AddRecorder(scene.CreateNode("late"), "late");
        self.onUpdate = nullptr;
    };
    engine.Step(1.0f / 60);
    EXPECT_EQ(TheJournal().Take(), (Calls{"a.Update", "late.Awake", "late.OnEnable", "a.LateUpdate"}));
    engine.Step(1.0f / 60);
    EXPECT_EQ(TheJournal().Take(), (Calls{"late.Start", "a.Update", "late.Update", "a.LateUpdate", "late.LateUpdate"}));
}

// Frames with no script waiting skip the pass of starts; a script that becomes due after them,
// by activation, by enabling or by moving under an active parent, still starts before its first
// update, in tree order.
TEST_F(LifeCycle, ScriptsThatBecomeDueAfterQuietFramesStillStartInTreeOrder) {
    Node* a = scene.CreateNode("a");
    auto* ra = AddRecorder(a, "a");
    Node* b = scene.CreateNode("b");
    b->SetActive(false);
    AddRecorder(b, "b");
    Node* hidden = scene.CreateNode("hidden");
    hidden->SetActive(false);
    // Moved under the inactive node before it gets its Recorder, so c has not woken when the quiet
    // frames begin.
    Node* c = scene.CreateNode("c");
    c->SetParent(hidden);
    AddRecorder(c, "c");
    Node* d = scene.CreateNode("d");
    auto* rd = AddRecorder(d, "d");
    rd->SetEnabled(false);
    // About six frames, in which a has long started and nothing else is due.
    engine.RunFor(0.1f, 1.0f / 60);
    TheJournal().Take();

    // Three scripts become due in three ways, in the order d, c, b. Their Awake and OnEnable calls
    // follow that order, because they run inside these calls.
    ra->onUpdate = [&](Recorder& self) {
        rd->SetEnabled(true);
        c->SetParent(a);
        b->SetActive(true);
        self.onUpdate = nullptr;
    };
    engine.Step(1.0f / 60);
    EXPECT_EQ(TheJournal().Take(), (Calls{"a.Update", "d.OnEnable", "c.Awake", "c.OnEnable", "b.Awake", "b.OnEnable",
                                          "a.LateUpdate"}));
    // The tree now reads a with child c, then b, hidden and d. The starts therefore run c, b, d,
    // not in the order d, c, b in which the scripts became due.
    engine.Step(1.0f / 60);
    EXPECT_EQ(TheJournal().Take(), (Calls{"c.Start", "b.Start", "d.Start", "a.Update", "c.Update", "b.Update",
                                          "d.Update", "a.LateUpdate", "c.LateUpdate", "b.LateUpdate", "d.LateUpdate"}));
}

TEST_F(LifeCycle, FixedStepsFollowGameTimeAndStopAtTimeScaleZero) {
    struct Fixed : engine::Script {
        int steps = 0;
        void FixedUpdate() override {
            ++steps;
            // Inside FixedUpdate the delta is the fixed step of 0.02, not the 0.01 of the frame
            // around it.
            EXPECT_FLOAT_EQ(engine::Time::DeltaTime(), 0.02f);
        }
    };
    auto* fixed = scene.CreateNode("f")->AddComponent<Fixed>();
    engine.Step(0.01f);  // Start happens here; no fixed step is due yet
    // A hundred frames of 0.01 make one second, or 50 steps of 0.02; one step either way allows
    // for rounding and for time left from the first frame.
    engine.RunFor(1.0f, 0.01f);
    EXPECT_NEAR(fixed->steps, 50, 1);
    // With game time standing still no fixed step falls due, however many frames run.
    engine::Time::SetTimeScale(0.0f);
    int before = fixed->steps;
    engine.RunFor(1.0f);
    EXPECT_EQ(fixed->steps, before);
    engine::Time::SetTimeScale(1.0f);
    // One second would owe 50 steps; the other 45 are not run in this frame.
    engine.Step(1.0f);  // a long frame is capped at five steps
    EXPECT_EQ(fixed->steps, before + 5);
}

}  // namespace

namespace {

// Counts the calls it has; leaves the others to the base.
struct OnlyUpdates : engine::Script {
    int updates = 0;
    void Update() override { ++updates; }
};
// The counterpart of OnlyUpdates: it overrides the two hooks that one lacks and leaves Update to
// the base.
struct LateAndFixed : engine::Script {
    int lates = 0, fixeds = 0;
    void LateUpdate() override { ++lates; }
    void FixedUpdate() override { ++fixeds; }
};

// The loops skip a call a class leaves to the base, and only that one: a skip that caught an
// override would silence a script for good.
TEST(ScriptHooks, OnlyTheCallsAClassLeavesToTheBaseAreSkipped) {
    Engine engine;
    Node* node = engine.GetScene().CreateNode("n");
    auto* updates = node->AddComponent<OnlyUpdates>();
    auto* lateAndFixed = node->AddComponent<LateAndFixed>();
    const float frame = engine.GetClock().fixedDeltaTime;  // one physics step a frame
    engine.RunFor(10 * frame, frame);
    EXPECT_TRUE(updates->LeavesToBase(engine::Script::kLateUpdateHook));
    EXPECT_TRUE(updates->LeavesToBase(engine::Script::kFixedUpdateHook));
    EXPECT_FALSE(updates->LeavesToBase(engine::Script::kUpdateHook));
    EXPECT_TRUE(lateAndFixed->LeavesToBase(engine::Script::kUpdateHook));
    EXPECT_FALSE(lateAndFixed->LeavesToBase(engine::Script::kLateUpdateHook));
    EXPECT_EQ(updates->updates, 10);
    EXPECT_EQ(lateAndFixed->lates, 10);
    // Fixed steps follow accumulated time rather than the number of frames, so one fewer than the
    // ten frames is accepted.
    EXPECT_GE(lateAndFixed->fixeds, 9);
    // Off and on again: the calls it has come back, the others stay skipped.
    node->SetActive(false);
    // The two frames spent inactive add nothing: 10 + 0 + 3 = 13.
    engine.RunFor(2 * frame, frame);
    node->SetActive(true);
    engine.RunFor(3 * frame, frame);
    EXPECT_EQ(updates->updates, 13);
    EXPECT_EQ(lateAndFixed->lates, 13);
}

}  // namespace

namespace {

// Overrides both hooks, so one script shows whether either loop passed it over.
struct CountsFrames : engine::Script {
    int updates = 0, lates = 0;
    void Update() override { ++updates; }
    void LateUpdate() override { ++lates; }
};

// What one frame owes each script: its update and late update exactly when it is enabled on an
// active node as the frame begins.
struct Expected {
    // Turns empty when the script is destroyed; the entry stays in the list and is passed over
    // from then on.
    engine::Ref<CountsFrames> script;
    // One number stands for both counts. That holds because states change only between frames
    // here, so a script that gets an update also gets its late update.
    int updates = 0;
};

// The loops skip scripts by a byte kept beside each; a change of state that failed to reach that
// byte would silence a script. A long run of random changes between frames (activation of
// nodes and parents, enabling, new scripts, moves, destruction) against the rule itself.
TEST(ScriptHooks, EveryChangeOfStateReachesTheLoopsAtOnce) {
    Engine engine;
    // The fixed seed gives the same changes in each run, so the frame number in a failure can be
    // reproduced.
    std::mt19937 random(7);
    std::vector<engine::Ref<Node>> nodes;
    std::vector<Expected> scripts;
    Node* root = engine.GetScene().CreateNode("root");
    nodes.emplace_back(root);
    // count must not be zero; nodes holds the root from the start and never shrinks.
    auto pick = [&](size_t count) { return static_cast<size_t>(random() % count); };
    auto addScripted = [&](Node* parent) {
        Node* node = engine.GetScene().CreateNode("n", parent);
        nodes.emplace_back(node);
        if (random() % 3 == 0) node->AddComponent<OnlyUpdates>();  // no late update: a skipped call
        scripts.push_back({node->AddComponent<CountsFrames>()});
    };
    // Parents are drawn from the nodes made so far, which gives a tree of uneven depth.
    for (int i = 0; i < 30; ++i) addScripted(nodes[pick(nodes.size())].Get());

    for (int frame = 0; frame < 400; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        for (int change = 0; change < 3; ++change) {
            // Destroyed nodes stay in the list as empty references, so a draw may find none and
            // that change is skipped.
            Node* node = nodes[pick(nodes.size())].Get();
            if (!node) continue;
            switch (random() % 6) {
                // Two of the six cases, so activation changes most often. The root can be drawn
                // too, which silences the whole tree until it is switched on again.
                case 0: case 1: node->SetActive(!node->ActiveSelf()); break;
                case 2:
                    if (auto* script = node->GetComponent<CountsFrames>()) script->SetEnabled(!script->Enabled());
                    break;
                case 3: addScripted(node); break;
                case 4:
                    if (node != root) {
                        Node* parent = nodes[pick(nodes.size())].Get();
                        // A node must not move under its own descendant, which would close a loop
                        // in the tree.
                        if (parent && !parent->IsChildOf(node)) node->SetParent(parent);
                    }
                    break;
                case 5:
                    // Acts on one in four of these draws, or one in 24 overall, so that the tree
                    // is not used up. The root is spared and remains to be drawn.
                    if (node != root && random() % 4 == 0) engine::DestroyImmediate(node);
                    break;
            }
        }
        // Has to come before Step, since the state at the start of the frame decides. A script
        // added just now counts as well: it starts and updates in the same step.
        for (Expected& expected : scripts)
            if (CountsFrames* script = expected.script.Get(); script && script->IsActiveAndEnabled()) ++expected.updates;
        engine.Step(1.0f / 60);
        for (const Expected& expected : scripts)
            if (const CountsFrames* script = expected.script.Get()) {
                // Totals are compared after each frame, so a missing or extra call fails in the
                // frame where it happened.
                ASSERT_EQ(script->updates, expected.updates);
                ASSERT_EQ(script->lates, expected.updates);
            }
    }
}

// Within a pass: a script enabled or woken by an earlier one's update has its own update in the
// same pass, and one switched off before its turn has none.
struct Switches : engine::Script {
    // Empty until the test sets them, so the first two frames change nothing.
    engine::Ref<engine::Script> enable, disable;
    engine::Ref<Node> wake;
    void Update() override {
        if (enable) enable->SetEnabled(true);
        if (disable) disable->SetEnabled(false);
        if (wake) wake->SetActive(true);
    }
};

TEST(ScriptHooks, AChangeMadeInAPassCountsForTheRestOfThatPass) {
    Engine engine;
    Node* first = engine.GetScene().CreateNode("first");
    // On the first node, so its Update runs before those of the scripts it switches.
    auto* switches = first->AddComponent<Switches>();
    Node* second = engine.GetScene().CreateNode("second");
    auto* enabled = second->AddComponent<CountsFrames>();
    auto* disabled = second->AddComponent<CountsFrames>();
    Node* third = engine.GetScene().CreateNode("third");
    auto* woken = third->AddComponent<CountsFrames>();
    // Starts run before the updates, so a script that had not started yet could not join a pass
    // halfway.
    engine.Step(1.0f / 60);  // all started
    enabled->SetEnabled(false);
    third->SetActive(false);
    // Now enabled and woken stay at 1 while disabled reaches 2.
    engine.Step(1.0f / 60);
    ASSERT_EQ(enabled->updates, 1);
    ASSERT_EQ(woken->updates, 1);
    switches->enable = enabled;
    switches->disable = disabled;
    switches->wake = third;
    // enabled and woken go from 1 to 2 in the very pass that switched them on, while disabled
    // stays at 2.
    engine.Step(1.0f / 60);
    EXPECT_EQ(enabled->updates, 2);
    EXPECT_EQ(woken->updates, 2);
    EXPECT_EQ(disabled->updates, 2);  // its turn came after it was switched off
    // The late pass of the same frame leaves it out as well.
    EXPECT_EQ(disabled->lates, 2);
}

}  // namespace
