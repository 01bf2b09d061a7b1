// Sequences: where each item plays on the timeline, loops, kills and quiet deaths.
#include "tests/engine/tween/TweenFixture.h"

namespace {

using namespace engine::tween;
using engine::Node;
using engine::Vec3;
using test::Gauge;
using test::TweenTest;

// Fixture that adds two plain nodes to the running engine, so that a sequence can move more than
// one target and the tests can tell which target ended or killed it.
class SequenceTest : public TweenTest {
protected:
    // The base SetUp has to run first: it seeds the random numbers and creates the shared node.
    // Both new nodes start at the origin, which the expected positions below rely on.
    void SetUp() override {
        TweenTest::SetUp();
        a = scene.CreateNode("a");
        b = scene.CreateNode("b");
    }
    // A linear tween of a's or b's x from where it is to `x` that notes its start and end.
    Tween Noted(Node* target, float x, float duration, const std::string& name) {
        // The move takes its start from the node when it begins to play, so the same helper works
        // for later items on a timeline. NoteTime stamps the game clock, not the sequence's own
        // time, so delays and prepended intervals show up in the logged numbers.
        return MoveX(target, x, duration).SetEase(Ease::Linear).OnStart(NoteTime(name + ".start")).OnComplete(
            NoteTime(name + ".done"));
    }
    Node* a = nullptr;
    Node* b = nullptr;
};

// An opening animation: a move, a turn joined with a delay, three joined steps, a callback and a
// delayed fly-away, 3.25 s in all.
TEST_F(SequenceTest, TimelineOfAppendJoinCallbackAndDelays) {
    Node* paper = scene.CreateNode("paper");
    Node* bottom = scene.CreateNode("bottom");
    Gauge* gift = paper->AddComponent<Gauge>();
    a->SetLocalEulerAngles({0, 0, 90});
    paper->SetLocalScale({1, 1, 0.1f});
    bottom->SetLocalPosition({0, -0.5f, 0});
    // Append starts where the timeline ends and Join starts with the item before it. The move
    // fills 0 to 0.75 and the turn 0.25 + 0.5, also ending at 0.75. The three joined steps run
    // from 0.75 to 1.75, the callback sits at 1.75, and the last move adds a 1 s delay and 0.5 s,
    // which gives 3.25.
    Sequence s = CreateSequence()
                     .Append(LocalMove(a, {0.22f, 1.65f, -5}, 0.75f).SetEase(Ease::Linear))
                     .Join(LocalRotate(a, {0, 0, 0}, 0.5f).SetDelay(0.25f).SetEase(Ease::Linear))
                     .Append(ScaleZ(paper, 0.5f, 1).SetEase(Ease::Linear))
                     .Join(LocalMoveY(bottom, -2.5f, 1).SetEase(Ease::Linear))
                     .Join(To(gift, [gift] { return gift->fill; }, [gift](float v) { gift->fill = v; }, 1.0f, 1.0f)
                               .SetEase(Ease::Linear))
                     .AppendCallback(NoteTime("unlock"))
                     .Append(LocalMoveY(a, 10, 0.5f).SetDelay(1))
                     .OnComplete(NoteTime("end"));
    EXPECT_FLOAT_EQ(s.Duration(), 3.25f);

    Seconds(0.2f);
    EXPECT_NEAR(a->LocalEulerAngles().z, 90.0f, 1e-3f);  // the turn waits for its delay
    test::ExpectNear(a->LocalPosition(), Vec3{0.22f, 1.65f, -5} * (0.2f / 0.75f));
    Seconds(0.3f);
    // At 0.5 s the turn has played 0.25 s of its 0.5 s after the delay, so it is half-way from 90
    // to 0.
    EXPECT_NEAR(a->LocalEulerAngles().z, 45.0f, 0.1f);
    Seconds(0.75f);  // 1.25 s: half of the joined steps
    EXPECT_NEAR(paper->LocalScale().z, 0.3f, 1e-3f);
    EXPECT_NEAR(bottom->LocalPosition().y, -1.5f, 1e-3f);
    EXPECT_NEAR(gift->fill, 0.5f, 1e-3f);
    EXPECT_NEAR(a->LocalEulerAngles().z, 0.0f, 1e-3f);
    Seconds(1.25f);  // 2.5 s: the fly-away still waits
    EXPECT_EQ(events, (std::vector<std::string>{"unlock@1.75"}));
    EXPECT_NEAR(a->LocalPosition().y, 1.65f, 1e-4f);
    Seconds(0.5f);  // 3.0 s: half-way up with the default ease
    // The last move starts from the y of 1.65 left by the first one. At 3.0 s it is half through
    // its 0.5 s, where the default OutQuad ease gives 1 - 0.5 * 0.5 = 0.75 of the way.
    EXPECT_NEAR(a->LocalPosition().y, 1.65f + (10 - 1.65f) * 0.75f, 1e-3f);
    Seconds(0.25f);
    EXPECT_EQ(events, (std::vector<std::string>{"unlock@1.75", "end@3.25"}));
    EXPECT_FLOAT_EQ(a->LocalPosition().y, 10.0f);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, InsertIntervalsAndCallbacksLandAtTheirTimes) {
    Node* c = scene.CreateNode("c");
    // Before the prepend, A plays 0 to 0.5, B 0.75 to 1.25, C 0.1 to 0.3 and the callback lies at
    // 0.6. Insert and InsertCallback take times from the start of the sequence and do not move its
    // end. The prepended interval then shifts all of them by 0.5, so B ends at 1.75.
    Sequence s = CreateSequence()
                     .Append(Noted(a, 1, 0.5f, "A"))
                     .AppendInterval(0.25f)
                     .Append(Noted(b, 1, 0.5f, "B"))
                     .Insert(0.1f, Noted(c, 1, 0.2f, "C"))
                     .InsertCallback(0.6f, NoteTime("cb"))
                     .PrependInterval(0.5f)  // everything moves 0.5 s later
                     .OnComplete(NoteTime("seq.done"));
    EXPECT_FLOAT_EQ(s.Duration(), 1.75f);
    Seconds(2.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"A.start@0.50", "C.start@0.60", "C.done@0.80", "A.done@1.00",
                                                "cb@1.10", "B.start@1.25", "B.done@1.75", "seq.done@1.75"}));
}

TEST_F(SequenceTest, JoinRunsWithTheLastPlacedItem) {
    // Join follows the item placed last, even when that came from Insert: "joinedInsert" starts at
    // 0.2 with "inserted", not at 1.0 with B. The delay of "joined" counts from B's start, so it
    // runs from 1.1 to 1.35. Several tweens share a target here, which is harmless because only
    // event times are checked.
    CreateSequence()
        .Append(Noted(a, 1, 1.0f, "A"))
        .Append(Noted(b, 1, 0.5f, "B"))
        .Join(Noted(b, 1, 0.25f, "joined").SetDelay(0.1f))
        .Insert(0.2f, Noted(a, 1, 0.1f, "inserted"))
        .Join(Noted(b, 1, 0.1f, "joinedInsert"));
    Seconds(2.0f);
    // A's start reads 0.02 because a start is noted in the first frame that plays it, at 1/60 s,
    // or 0.0167, rounded to two places.
    EXPECT_EQ(events, (std::vector<std::string>{"A.start@0.02", "inserted.start@0.20", "joinedInsert.start@0.20",
                                                "inserted.done@0.30", "joinedInsert.done@0.30", "A.done@1.00",
                                                "B.start@1.00", "joined.start@1.10", "joined.done@1.35",
                                                "B.done@1.50"}));
}

TEST_F(SequenceTest, LaterTweensStartFromWhereEarlierOnesLeftAndLoopsRewind) {
    int loops = 0;
    // With the prepended quarter second, the moves run from 0.25 to 0.75 and from 0.75 to 1.25,
    // and the callback lies at the end of each 1.25 s loop. The second move starts at 2, where the
    // first one ends, so at 1.0 s it is half-way from 2 to 5, at 3.5.
    CreateSequence()
        .Append(MoveX(a, 2, 0.5f).SetEase(Ease::Linear))
        .Append(MoveX(a, 5, 0.5f).SetEase(Ease::Linear))
        .AppendCallback([&] { ++loops; })
        .PrependInterval(0.25f)
        .SetLoops(2);
    Seconds(1.0f);
    EXPECT_NEAR(a->Position().x, 3.5f, 1e-3f);
    Seconds(0.4f);  // in the second loop's opening interval: everything back at the very start
    EXPECT_NEAR(a->Position().x, 0.0f, 1e-3f);
    EXPECT_EQ(loops, 1);
    Seconds(0.25f);
    // At 1.65 s the second loop is 0.4 s old, so its first move has played 0.15 s of 0.5 s: 0.3 *
    // 2 = 0.6. Both loops are over at 2.5 s, which leaves x at 5.
    EXPECT_NEAR(a->Position().x, 0.6f, 1e-3f);
    Seconds(1.0f);
    EXPECT_FLOAT_EQ(a->Position().x, 5.0f);
    EXPECT_EQ(loops, 2);
}

struct SequenceLoopCase {
    const char* name;
    int loops;
    LoopType type;
    float at;
    float expected;  // a's x (a 0.5 s move to 1, then 0.5 s of nothing)
    bool active;
};
void PrintTo(const SequenceLoopCase& c, std::ostream* out) { *out << c.name; }

class SequenceLoops : public SequenceTest, public ::testing::WithParamInterface<SequenceLoopCase> {};

TEST_P(SequenceLoops, PlayheadAfterSomeLoops) {
    const SequenceLoopCase& c = GetParam();
    int steps = 0;
    Sequence s = CreateSequence()
                     .Append(MoveX(a, 1, 0.5f).SetEase(Ease::Linear))
                     .AppendInterval(0.5f)
                     .SetLoops(c.loops, c.type)
                     .OnStepComplete([&] { ++steps; });
    EXPECT_FLOAT_EQ(s.Duration(), 1.0f);
    Seconds(c.at);
    EXPECT_NEAR(a->Position().x, c.expected, 1e-3f);
    EXPECT_EQ(s.IsActive(), c.active);
    // A loop lasts 1 s, so the whole seconds in `at` equal the finished loops. A new case with a
    // limited number of loops must keep `at` below loops + 1, or this count would run ahead of the
    // steps.
    EXPECT_EQ(steps, static_cast<int>(c.at));
}

// A yoyo loop plays the whole timeline backwards, intervals included. At 1.25 s the playhead is
// back at 0.75, inside the interval, so x is still 1; at 1.75 s it is at 0.25, half-way through
// the move. The endless yoyo at 7.75 s is in its eighth loop, also a backward one, and again at
// 0.25.
INSTANTIATE_TEST_SUITE_P(
    Cases, SequenceLoops,
    ::testing::Values(SequenceLoopCase{"restartSecond", 2, LoopType::Restart, 1.25f, 0.5f, true},
                      SequenceLoopCase{"yoyoBackThroughTheInterval", 2, LoopType::Yoyo, 1.25f, 1.0f, true},
                      SequenceLoopCase{"yoyoBackThroughTheMove", 2, LoopType::Yoyo, 1.75f, 0.5f, true},
                      SequenceLoopCase{"yoyoEndsAtStart", 2, LoopType::Yoyo, 2.5f, 0.0f, false},
                      SequenceLoopCase{"foreverRestart", -1, LoopType::Restart, 7.25f, 0.5f, true},
                      SequenceLoopCase{"foreverYoyo", -1, LoopType::Yoyo, 7.75f, 0.5f, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SequenceTest, NestedSequencePlaysInItsSlot) {
    Sequence inner = CreateSequence().Append(MoveX(a, 1, 0.5f).SetEase(Ease::Linear)).Append(
        MoveY(a, 1, 0.5f).SetEase(Ease::Linear));
    // The inner sequence takes its full 1 s as one item, from 0.5 to 1.5. At 1.25 s it is 0.75 s
    // in: its x move is done and its y move is half-way.
    Sequence outer = CreateSequence().Append(MoveZ(b, 1, 0.5f).SetEase(Ease::Linear)).Append(inner);
    EXPECT_FLOAT_EQ(outer.Duration(), 1.5f);
    Seconds(1.25f);
    test::ExpectNear(a->Position(), {1, 0.5f, 0});
    EXPECT_FLOAT_EQ(b->Position().z, 1.0f);
    // The target belongs to a tween two levels down, yet killing by it ends the outermost sequence
    // and counts as one. The kill must stay on the left of the && so that it has happened when the
    // state is read.
    EXPECT_TRUE(Kill(a) == 1 && !outer.IsActive());
}

TEST_F(SequenceTest, KillByTheTargetOfAnyOfItsTweens) {
    Sequence s = CreateSequence().Append(Noted(a, 1, 0.5f, "A")).Append(Noted(b, 1, 0.5f, "B")).OnKill(Note("kill"));
    Seconds(0.25f);
    EXPECT_TRUE(IsTweening(b));  // not started yet, but in a running sequence
    // A sequence lives or dies as a whole, so the count is one for the sequence. A stops half-way
    // without its done event, and B does not start at all.
    EXPECT_EQ(Kill(b), 1);
    EXPECT_FALSE(s.IsActive());
    Seconds(1.0f);
    EXPECT_NEAR(a->Position().x, 0.5f, 1e-3f);
    EXPECT_EQ(b->Position().x, 0.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"A.start@0.02", "kill"}));
}

TEST_F(SequenceTest, KillWithCompletionPlaysTheRestOfTheTimelineAtOnce) {
    Sequence s = CreateSequence()
                     .Append(Noted(a, 1, 0.5f, "A"))
                     .AppendCallback(Note("cb"))
                     .Append(Noted(b, 1, 0.5f, "B"))
                     .OnComplete(Note("done"));
    Seconds(0.25f);
    // Drops A's start event, so that the list below holds just what the kill itself causes.
    events.clear();
    // Completion runs the rest of the timeline in its order inside this call. No frame is stepped,
    // so each stamp reads 0.25, and B still gets both its start and its done event.
    EXPECT_EQ(Kill(a, true), 1);
    EXPECT_FLOAT_EQ(a->Position().x, 1.0f);
    EXPECT_FLOAT_EQ(b->Position().x, 1.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"A.done@0.25", "cb", "B.start@0.25", "B.done@0.25", "done"}));
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, DiesQuietlyWhenATweensTargetIsDestroyed) {
    Sequence s = CreateSequence()
                     .Append(Noted(a, 1, 0.5f, "A"))
                     .Append(Noted(b, 1, 0.5f, "B"))
                     .InsertCallback(0.9f, Note("late"))
                     .OnComplete(Note("done"))
                     .OnKill(Note("kill"));
    Seconds(0.25f);
    scene.DestroyImmediate(b);  // b's tween has not even started
    EXPECT_FALSE(s.IsActive());
    Seconds(1.0f);
    // A moves about 0.033 per frame, so the tolerance of 0.02 fails if the sequence plays even one
    // more frame after the target is gone.
    EXPECT_NEAR(a->Position().x, 0.25f / 0.5f, 0.02f);
    EXPECT_EQ(events, (std::vector<std::string>{"A.start@0.02"}));
}

TEST_F(SequenceTest, CallbackKillingItsSequenceStopsIt) {
    // The handle is declared first because the callback captures it by reference and reads it only
    // when it runs, after the assignment. B would start at the same 0.5 s as the callback, so the
    // kill has to stop the items due later in that very frame.
    Sequence s;
    s = CreateSequence()
            .Append(Noted(a, 1, 0.5f, "A"))
            .AppendCallback([&] { s.Kill(); })
            .Append(Noted(b, 1, 0.5f, "B"))
            .OnComplete(Note("done"));
    Seconds(1.5f);
    EXPECT_EQ(events, (std::vector<std::string>{"A.start@0.02", "A.done@0.50"}));
    EXPECT_EQ(b->Position().x, 0.0f);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, StartedSequencesAndPlacedTweensCannotBeReused) {
    Tween t = Noted(a, 1, 0.5f, "A");
    // The refused second placement adds no time, so the length stays 0.5 and not 1.0.
    Sequence s = CreateSequence().Append(t).Append(t);  // the second placement is refused
    EXPECT_TRUE(engine::Log::Contains("already in a sequence"));
    EXPECT_FLOAT_EQ(s.Duration(), 0.5f);
    t.Kill();  // its sequence controls it
    EXPECT_TRUE(t.IsActive());
    // One frame is enough to start the sequence, and from then on its timeline is fixed. The
    // refused tween is not lost: it stays independent and reaches its end by itself.
    Frames(1);
    Tween late = Noted(b, 1, 0.5f, "B");
    s.Append(late);
    EXPECT_TRUE(engine::Log::Contains("cannot change once it has started"));
    Seconds(1.0f);
    EXPECT_FLOAT_EQ(b->Position().x, 1.0f);  // played on its own
    EXPECT_FALSE(t.IsActive());
}

TEST_F(SequenceTest, EmptySequenceWithOnlyCallbacksRunsThemInOrder) {
    // Inserting at 0.5 stretches the empty timeline, so the appended callback also lands at 0.5.
    // Callbacks run by time first, which puts "first" ahead although it was added last, and at
    // equal times in the order they were added. The interval then moves the end to 1.0.
    CreateSequence()
        .InsertCallback(0.5f, NoteTime("second"))
        .AppendCallback(NoteTime("third"))
        .InsertCallback(0.0f, NoteTime("first"))
        .AppendInterval(0.5f)
        .OnComplete(NoteTime("done"));
    Seconds(1.5f);
    EXPECT_EQ(events, (std::vector<std::string>{"first@0.02", "second@0.50", "third@0.50", "done@1.00"}));
}

}  // namespace
