// Delays, loops, time scale, callbacks and start values of single tweens, stepped frame by frame.
#include "tests/engine/tween/TweenFixture.h"

#include "engine/core/Script.h"
#include "engine/core/Time.h"

namespace {

using namespace engine::tween;
using engine::Vec3;
using test::TweenTest;

class TweenTiming : public TweenTest {};

TEST_F(TweenTiming, ReachesItsEndValueAfterItsDurationAndEnds) {
    // Half of the 0.5 s has passed after the first step, so a linear tween stands at half of 3,
    // which is 1.5. Ending also has to free its slot: the handle turns inactive and the active
    // count drops to zero.
    Tween t = MoveY(node, 3.0f, 0.5f).SetEase(Ease::Linear);
    EXPECT_TRUE(t.IsActive());
    EXPECT_EQ(node->Position().y, 0.0f);  // nothing moves before the next frame
    Seconds(0.25f);
    EXPECT_NEAR(node->Position().y, 1.5f, 1e-4f);
    Seconds(0.25f);
    EXPECT_FLOAT_EQ(node->Position().y, 3.0f);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(Tweens().ActiveCount(), 0u);
}

TEST_F(TweenTiming, DefaultEaseIsOutQuad) {
    MoveX(node, 1.0f, 1.0f);
    Seconds(0.5f);
    // OutQuad gives 1 - (1 - t)², so at t = 0.5 the value is 1 - 0.25 = 0.75, where a linear tween
    // would show 0.5.
    EXPECT_NEAR(node->Position().x, 0.75f, 1e-4f);
}

TEST_F(TweenTiming, DelayHoldsTheTweenAndStartValuesAreReadWhenItStarts) {
    MoveX(node, 10.0f, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f).OnStart(NoteTime("start"));
    Seconds(0.25f);
    node->SetPosition({4, 0, 0});  // moved during the delay: the tween starts from here
    // 0.25 + 0.2 = 0.45 s, still short of the 0.5 s delay, so x stays where the test put it and
    // OnStart has not fired.
    Seconds(0.2f);
    EXPECT_EQ(node->Position().x, 4.0f);
    EXPECT_TRUE(events.empty());
    Seconds(0.55f);  // 0.5 s into the tween
    EXPECT_EQ(events, (std::vector<std::string>{"start@0.50"}));
    // Halfway from 4 to 10 is 7. Had the start value been read at creation, when x was 0, this
    // would be 5.
    EXPECT_NEAR(node->Position().x, 7.0f, 1e-3f);
}

struct LoopCase {
    const char* name;
    // -1 repeats forever and 0 behaves like 1.
    int loops;
    LoopType type;
    float at;        // seconds after creation (1 s loops of x from 0 to 1, Linear)
    float expected;  // x then
    bool active;
    // Counts finished loops, the last one included, so a tween that ran all of its 3 loops reports
    // 3.
    int stepCompletes;
};
void PrintTo(const LoopCase& c, std::ostream* out) { *out << c.name; }

class TweenLoops : public TweenTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(TweenLoops, ValueAtATimeAndWhetherStillRunning) {
    const LoopCase& c = GetParam();
    int steps = 0;
    Tween t = MoveX(node, 1.0f, 1.0f).SetEase(Ease::Linear).SetLoops(c.loops, c.type).OnStepComplete([&] { ++steps; });
    Seconds(c.at);
    EXPECT_NEAR(node->Position().x, c.expected, 1e-4f);
    EXPECT_EQ(t.IsActive(), c.active);
    EXPECT_EQ(steps, c.stepCompletes);
}

// Whole seconds in "at" are finished loops and the rest is the position in the current one. Yoyo
// runs odd-numbered legs forward and even ones back: at 1.25 s the second leg is a quarter done,
// so x is 1 - 0.25 = 0.75, and at 11.25 s the twelfth leg gives the same. Incremental adds each
// finished loop's distance, so 1.5 s gives 1 + 0.5. Times past the end check that the last value
// is held.
INSTANTIATE_TEST_SUITE_P(
    Cases, TweenLoops,
    ::testing::Values(LoopCase{"restartSecondLoop", 3, LoopType::Restart, 1.5f, 0.5f, true, 1},
                      LoopCase{"restartThirdLoop", 3, LoopType::Restart, 2.25f, 0.25f, true, 2},
                      LoopCase{"restartAllDone", 3, LoopType::Restart, 3.5f, 1.0f, false, 3},
                      LoopCase{"yoyoComingBack", 2, LoopType::Yoyo, 1.25f, 0.75f, true, 1},
                      LoopCase{"yoyoTwoEndsAtStart", 2, LoopType::Yoyo, 2.5f, 0.0f, false, 2},
                      LoopCase{"yoyoThreeEndsAtEnd", 3, LoopType::Yoyo, 3.5f, 1.0f, false, 3},
                      LoopCase{"incrementalGoesOn", 3, LoopType::Incremental, 1.5f, 1.5f, true, 1},
                      LoopCase{"incrementalEnds", 3, LoopType::Incremental, 3.5f, 3.0f, false, 3},
                      LoopCase{"foreverRestart", -1, LoopType::Restart, 10.25f, 0.25f, true, 10},
                      LoopCase{"foreverYoyo", -1, LoopType::Yoyo, 11.25f, 0.75f, true, 11},
                      LoopCase{"zeroMeansOnce", 0, LoopType::Restart, 1.5f, 1.0f, false, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TweenTiming, DelayIsWaitedOnceNotBeforeEveryLoop) {
    Tween t = MoveX(node, 1.0f, 1.0f).SetEase(Ease::Linear).SetDelay(1.0f).SetLoops(2);
    Seconds(2.5f);  // delay, one loop, half the second
    EXPECT_NEAR(node->Position().x, 0.5f, 1e-4f);
    // Elapsed leaves the delay out: 2.5 s minus the 1 s wait is 1.5 s, one whole loop plus half of
    // the second.
    EXPECT_NEAR(t.Elapsed(), 1.5f, 1e-4f);
    EXPECT_EQ(t.CompletedLoops(), 1);
}

TEST_F(TweenTiming, TimeScaleZeroHoldsScaledTweensButNotRealTimeOnes) {
    engine::Node* other = scene.CreateNode("other");
    MoveX(node, 1.0f, 1.0f).SetEase(Ease::Linear);
    // SetUpdate(true) makes this tween run on real time, so the time scale changes below do not
    // touch it.
    MoveX(other, 1.0f, 1.0f).SetEase(Ease::Linear).SetUpdate(true);
    Seconds(0.25f);
    engine::Time::SetTimeScale(0.0f);
    Seconds(0.5f);
    EXPECT_NEAR(node->Position().x, 0.25f, 1e-4f);
    EXPECT_NEAR(other->Position().x, 0.75f, 1e-4f);
    engine::Time::SetTimeScale(2.0f);  // scaled tweens follow the time scale
    // Seconds steps real time, so 0.25 s at scale 2 adds 0.5 to the scaled tween: 0.25 + 0.5 =
    // 0.75. The other one adds just 0.25 and reaches its end.
    Seconds(0.25f);
    EXPECT_NEAR(node->Position().x, 0.75f, 1e-4f);
    EXPECT_FLOAT_EQ(other->Position().x, 1.0f);
}

TEST_F(TweenTiming, CallbacksFireInOrderOncePerEvent) {
    int updates = 0;
    // The OnKill lambda captures t by reference and reads it when the tween ends, long after the
    // assignment is done. The test must therefore step to the end while t is in scope.
    Tween t = ScaleX(node, 2.0f, 0.1f)
                  .SetLoops(2)
                  .OnStart(Note("start"))
                  .OnUpdate([&] { ++updates; })
                  .OnStepComplete(Note("step"))
                  .OnComplete(Note("complete"))
                  .OnKill([&] {
                      events.push_back("kill");
                      EXPECT_FALSE(t.IsActive());  // already gone for everyone else
                  });
    Seconds(0.5f);
    EXPECT_EQ(events, (std::vector<std::string>{"start", "step", "step", "complete", "kill"}));
    // At 60 frames a second, each 0.1 s loop takes 6 frames. The remaining 0.3 s of stepping adds
    // no updates because the tween is gone.
    EXPECT_EQ(updates, 12);  // one per frame over 0.2 s
}

TEST_F(TweenTiming, PauseStopsTheClockAndPlayResumes) {
    Tween t = MoveX(node, 1.0f, 1.0f).SetEase(Ease::Linear);
    Seconds(0.25f);
    t.Pause();
    EXPECT_FALSE(t.IsPlaying());
    EXPECT_TRUE(t.IsActive());
    // A paused tween remains active but gains no time, so this second is lost to it and the later
    // 0.5 s takes x from 0.25 to 0.75.
    Seconds(1.0f);
    EXPECT_NEAR(node->Position().x, 0.25f, 1e-4f);
    t.Play();
    Seconds(0.5f);
    EXPECT_NEAR(node->Position().x, 0.75f, 1e-4f);
    EXPECT_TRUE(t.IsPlaying());
}

TEST_F(TweenTiming, RelativeAndFromModes) {
    engine::Node* a = scene.CreateNode("a");
    engine::Node* b = scene.CreateNode("b");
    engine::Node* c = scene.CreateNode("c");
    a->SetPosition({3, 0, 0});
    b->SetPosition({1, 0, 0});
    c->SetPosition({1, 0, 0});
    // Relative adds the value to the start: a goes from 3 to 5. From swaps the ends: b goes from 5
    // back to 1. Both together start c at 1 + 2 = 3 and bring it back to 1.
    MoveX(a, 2.0f, 1.0f).SetEase(Ease::Linear).SetRelative();
    MoveX(b, 5.0f, 1.0f).SetEase(Ease::Linear).From();
    MoveX(c, 2.0f, 1.0f).SetEase(Ease::Linear).From().SetRelative();
    Frames(1);
    EXPECT_NEAR(b->Position().x, 5.0f, 0.1f);  // jumps to the From value at once
    Seconds(0.5f);
    // The extra frame above puts this check at 31 frames, not 30, so a is near 4.03 and b near
    // 2.93. The wide tolerances allow for that.
    EXPECT_NEAR(a->Position().x, 4.0f, 0.05f);
    EXPECT_NEAR(b->Position().x, 3.0f, 0.1f);
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(a->Position().x, 5.0f);
    EXPECT_FLOAT_EQ(b->Position().x, 1.0f);
    EXPECT_FLOAT_EQ(c->Position().x, 1.0f);  // came back from 3
}

// A tween created inside a frame (here: in another tween's completion) first moves in the next
// frame, so chained tweens lose no time and gain none.
TEST_F(TweenTiming, TweenCreatedDuringAFrameFirstMovesInTheNextFrame) {
    // Declared outside the callback so that the handle of the chained tween can still be checked
    // after the frame that created it.
    Tween second;
    MoveX(node, 1.0f, 0.5f).SetEase(Ease::Linear).OnComplete([&] {
        second = MoveY(node, 1.0f, 0.5f).SetEase(Ease::Linear);
    });
    Seconds(0.5f);
    ASSERT_TRUE(second.IsActive());
    EXPECT_EQ(node->Position().y, 0.0f);
    Seconds(0.25f);
    // Half of the 0.5 s duration gives 0.5. Counting the creating frame as well would add about
    // 0.033 and fail the tolerance.
    EXPECT_NEAR(node->Position().y, 0.5f, 1e-4f);
}

class Spawner : public engine::Script {
public:
    void Update() override {
        // The flag limits this to one tween. Without it, each frame would start another one
        // towards the same z.
        if (!spawned) MoveZ(GetNode(), 1.0f, 1.0f).SetEase(Ease::Linear);
        spawned = true;
    }
    bool spawned = false;
};

TEST_F(TweenTiming, TweenStartedInAScriptUpdateCountsFromTheNextFrame) {
    node->AddComponent<Spawner>();
    Frames(1);
    EXPECT_EQ(node->Position().z, 0.0f);
    // 30 frames are 0.5 s of a 1 s tween. The frame that ran Update is not counted.
    Frames(30);
    EXPECT_NEAR(node->Position().z, 0.5f, 1e-4f);
}

TEST_F(TweenTiming, ZeroDurationEndsOnItsFirstFrame) {
    bool done = false;
    // With no duration there is nothing to interpolate: a single frame must both set the end value
    // and report completion.
    Scale(node, 3.0f, 0.0f).OnComplete([&] { done = true; });
    Frames(1);
    EXPECT_TRUE(done);
    test::ExpectNear(node->LocalScale(), Vec3{3.0f});
}

TEST_F(TweenTiming, DurationsOfATween) {
    Tween t = MoveX(node, 1.0f, 0.5f).SetLoops(3);
    EXPECT_FLOAT_EQ(t.Duration(), 0.5f);
    // Passing true includes the loops: 3 x 0.5 s = 1.5 s. An endless tween has no total, so -1 is
    // returned instead.
    EXPECT_FLOAT_EQ(t.Duration(true), 1.5f);
    t.SetLoops(-1);
    EXPECT_FLOAT_EQ(t.Duration(true), -1.0f);
}

}  // namespace
