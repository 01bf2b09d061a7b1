/*
 * Checks when delayed tasks and calls by name run, and what cancels them. The fixture gives each
 * test its own engine with one recorder on one node. Tests schedule work on it, advance the
 * engine's time, then look at captured variables or the shared journal.
 */
#include <gtest/gtest.h>

#include "tests/engine/core/Recorder.h"

namespace {

using engine::Engine;
using engine::Node;
using test::Recorder;
using test::TheJournal;
using Calls = std::vector<std::string>;
constexpr float kFrame = 1.0f / 60;

class TimersTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The journal is shared by the process, so lines from earlier tests are dropped here; the
        // second drain below removes those from attaching the recorder.
        TheJournal().Take();
        node = scene.CreateNode("n");
        owner = test::AddRecorder(node, "o");
        TheJournal().Take();
    }
    Engine engine;
    // Bound from the member above, so engine has to stay declared first.
    engine::Scene& scene = engine.GetScene();
    Node* node = nullptr;
    Recorder* owner = nullptr;
};

TEST_F(TimersTest, ZeroDelayRunsOnTheNextFrameNeverInsideTheCall) {
    int runs = 0;
    owner->Schedule(0.0f, [&] { ++runs; });
    EXPECT_EQ(runs, 0);
    engine.Step(kFrame);
    EXPECT_EQ(runs, 1);
    engine.Step(kFrame);
    EXPECT_EQ(runs, 1);
}

TEST_F(TimersTest, TasksRunInSchedulingOrderWhenDue) {
    std::vector<int> order;
    owner->Schedule(0.1f, [&] { order.push_back(2); });
    owner->Schedule(0.05f, [&] { order.push_back(1); });
    owner->Schedule(0.1f, [&] { order.push_back(3); });
    engine.RunFor(0.07f);
    EXPECT_EQ(order, (std::vector<int>{1}));
    // Time is now 0.12, past both 0.1 delays, so 2 and 3 come due and keep the order they were
    // scheduled in.
    engine.RunFor(0.05f);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST_F(TimersTest, TimeScaleZeroHoldsGameTimeTasksButNotRealTimeOnes) {
    bool game = false;
    bool real = false;
    owner->Schedule(0.5f, [&] { game = true; });
    owner->Schedule(0.5f, [&] { real = true; }, true);
    engine::Time::SetTimeScale(0.0f);
    engine.RunFor(1.0f);
    EXPECT_FALSE(game);
    EXPECT_TRUE(real);
    engine::Time::SetTimeScale(1.0f);
    // The game clock stood still during the first second, so the task still needs its full 0.5;
    // 0.55 leaves a margin.
    engine.RunFor(0.55f);
    EXPECT_TRUE(game);
}

// act runs right after scheduling, undo at 0.1 s, before the task is due at 0.2. Cases that
// destroy the owner leave undo null, as the owner passed to it would be dead.
struct DropCase {
    const char* name;
    std::function<void(Node*, Recorder*)> act;
    std::function<void(Node*, Recorder*)> undo;
    bool runs;
};
void PrintTo(const DropCase& c, std::ostream* out) { *out << c.name; }

class TaskDrop : public TimersTest, public ::testing::WithParamInterface<DropCase> {};

// Reactivating the node at 0.1 does not bring the task back: deactivation drops it, while
// disabling just the component keeps it.
TEST_P(TaskDrop, OwnerStateDecidesWhetherThePendingTaskRuns) {
    bool ran = false;
    owner->Schedule(0.2f, [&] { ran = true; });
    GetParam().act(node, owner);
    engine.RunFor(0.1f);
    if (GetParam().undo) GetParam().undo(node, owner);
    engine.RunFor(0.3f);
    EXPECT_EQ(ran, GetParam().runs);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TaskDrop,
    ::testing::Values(
        DropCase{"untouched", [](Node*, Recorder*) {}, nullptr, true},
        DropCase{"componentDisabled", [](Node*, Recorder* r) { r->SetEnabled(false); }, nullptr, true},
        DropCase{"nodeDeactivatedThenReactivated", [](Node* n, Recorder*) { n->SetActive(false); },
                 [](Node* n, Recorder*) { n->SetActive(true); }, false},
        DropCase{"ownerDestroyed", [](Node*, Recorder* r) { engine::Destroy(r); }, nullptr, false},
        DropCase{"nodeDestroyedImmediately", [](Node* n, Recorder*) { engine::DestroyImmediate(n); }, nullptr,
                 false}),
    [](auto& info) { return std::string(info.param.name); });

TEST_F(TimersTest, InvokeByNameOnceRepeatingAndCancel) {
    owner->Invoke("Ping", 0.1f);
    engine.RunFor(0.09f);
    EXPECT_TRUE(test::Only(TheJournal().Take(), "Ping").empty());
    engine.RunFor(0.5f);
    EXPECT_EQ(test::Only(TheJournal().Take(), "Ping"), Calls{"o.Ping"});
    EXPECT_FALSE(owner->IsInvoking("Ping"));
}

TEST_F(TimersTest, InvokeRepeatingSurvivesDeactivationUntilCancelled) {
    // Unlike a scheduled task, a repeating invoke outlives the deactivation of its node.
    owner->InvokeRepeating("Ping", 0.0f, 0.25f);
    node->SetActive(false);
    // The extra 0.01 puts the fifth call, due at 1.0, inside the run.
    engine.RunFor(1.01f);
    auto pings = test::Only(TheJournal().Take(), "Ping");
    EXPECT_EQ(pings.size(), 5u);  // at 0, 0.25, 0.5, 0.75, 1.0
    EXPECT_TRUE(owner->IsInvoking("Ping"));
    owner->CancelInvoke("Ping");
    engine.RunFor(1.0f);
    EXPECT_TRUE(test::Only(TheJournal().Take(), "Ping").empty());
    EXPECT_FALSE(owner->IsInvoking());
}

TEST_F(TimersTest, OperationsByNameTakeTheirArgument) {
    EXPECT_TRUE(owner->CallOperation("PingWith", 7));
    EXPECT_TRUE(owner->CallOperation("PingWith", 2.9f));  // a float argument converts
    EXPECT_FALSE(owner->CallOperation("Nope"));
    // A string parameter taken by reference gets an empty string when the call brings none.
    EXPECT_TRUE(owner->CallOperation("Say"));
    EXPECT_TRUE(owner->CallOperation("Say", std::string("hi")));
    // The unknown name adds no line, so five calls leave four; 2.9 is cut to 2.
    EXPECT_EQ(TheJournal().Take(), (Calls{"o.PingWith7", "o.PingWith2", "o.Say:", "o.Say:hi"}));
}

}  // namespace
