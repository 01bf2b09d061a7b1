// Killing and completing tweens, quiet deaths with their targets, and changes made from inside
// tween callbacks.
#include "tests/engine/tween/TweenFixture.h"

#include <memory>

namespace {

using namespace engine::tween;
using engine::Node;
using engine::Vec3;
using test::Gauge;
using test::TweenTest;

class WatchedTweens : public TweenTest {
protected:
    // A linear x move from 0 to 1 over 1 s that notes its callbacks.
    Tween Watched(Node* target, const std::string& name) {
        // The speed of one unit per second makes x equal to the seconds played, so the tests can
        // read the time of a kill from the position. A tween that plays to its end notes both
        // events, first ".complete" and then ".kill".
        return MoveX(target, 1.0f, 1.0f)
            .SetEase(Ease::Linear)
            .OnComplete(Note(name + ".complete"))
            .OnKill(Note(name + ".kill"));
    }
};

class TweenKill : public WatchedTweens {};

TEST_F(TweenKill, KillByHandleLeavesTheValueAndFiresOnlyOnKill) {
    Tween t = Watched(node, "t");
    Seconds(0.25f);
    t.Kill();
    // Stepping on past the tween's natural end shows that the kill took it out of play: x stays at
    // 0.25 and no completion follows.
    Seconds(1.0f);
    EXPECT_NEAR(node->Position().x, 0.25f, 1e-4f);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(events, (std::vector<std::string>{"t.kill"}));
}

TEST_F(TweenKill, KillWithCompletionJumpsToTheEndAndFiresOnComplete) {
    Tween t = Watched(node, "t");
    Seconds(0.25f);
    // The value and both callbacks are settled inside this call, before another frame runs, with
    // completion ahead of the kill. The extra second below makes sure that neither fires again.
    t.Kill(true);
    EXPECT_FLOAT_EQ(node->Position().x, 1.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"t.complete", "t.kill"}));
    Seconds(1.0f);
    EXPECT_EQ(events.size(), 2u);
}

struct CompleteCase {
    const char* name;
    int loops;
    LoopType type;
    float before;    // seconds played before completing
    float expected;  // x after completing (1 s loops of x from 0 to 1)
};
void PrintTo(const CompleteCase& c, std::ostream* out) { *out << c.name; }

class TweenCompletion : public TweenTest, public ::testing::WithParamInterface<CompleteCase> {};

TEST_P(TweenCompletion, CompletingGoesToTheFinalValueOfTheLoops) {
    const CompleteCase& c = GetParam();
    bool completed = false;
    // The 0.5 s delay is part of `before`, so the time really played is before - 0.5. The delay
    // also lets one case complete a tween that has not moved yet.
    Tween t = MoveX(node, 1.0f, 1.0f).SetEase(Ease::Linear).SetLoops(c.loops, c.type).SetDelay(0.5f);
    t.OnComplete([&] { completed = true; });
    Seconds(c.before);
    EXPECT_EQ(Complete(node), 1);
    EXPECT_NEAR(node->Position().x, c.expected, 1e-4f);
    EXPECT_TRUE(completed);
    EXPECT_FALSE(t.IsActive());
}

// Two yoyo loops end back at 0, and three incremental ones add up to 3. With endless loops the
// time decides: 2.0 s less the delay is 1.5 s, in the second, backward loop, which ends at 0,
// while 3.2 s leaves 2.7 s, in the third restart loop, which ends at 1.
INSTANTIATE_TEST_SUITE_P(Cases, TweenCompletion,
                         ::testing::Values(CompleteCase{"inItsDelay", 1, LoopType::Restart, 0.25f, 1.0f},
                                           CompleteCase{"yoyoTwice", 2, LoopType::Yoyo, 1.0f, 0.0f},
                                           CompleteCase{"incremental", 3, LoopType::Incremental, 1.0f, 3.0f},
                                           // Endless: the end of the loop under way.
                                           CompleteCase{"foreverYoyoOddLoop", -1, LoopType::Yoyo, 2.0f, 0.0f},
                                           CompleteCase{"foreverRestart", -1, LoopType::Restart, 3.2f, 1.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TweenKill, KillByTargetReachesEveryTweenOnItAndNoOther) {
    Node* other = scene.CreateNode("other");
    Watched(node, "a");
    ScaleY(node, 2.0f, 1.0f).OnKill(Note("b.kill"));
    Tween c = Watched(other, "c");
    Seconds(0.5f);
    EXPECT_TRUE(IsTweening(node));
    // Killing by target covers tweens of different properties, also those whose handle was
    // dropped, and returns how many it ended. The repeated call below returns 0, since nothing is
    // left on the node.
    EXPECT_EQ(Kill(node), 2);
    EXPECT_FALSE(IsTweening(node));
    EXPECT_EQ(events, (std::vector<std::string>{"a.kill", "b.kill"}));
    EXPECT_TRUE(c.IsActive());
    EXPECT_EQ(Kill(node), 0);
}

TEST_F(TweenKill, KillAllWithCompletion) {
    Node* other = scene.CreateNode("other");
    Watched(node, "a");
    Watched(other, "b");
    Seconds(0.1f);
    // Each tween finishes completely, with its completion and then its kill, before the next one
    // is touched, and they go in the order in which they were created.
    EXPECT_EQ(KillAll(true), 2);
    EXPECT_FLOAT_EQ(node->Position().x, 1.0f);
    EXPECT_FLOAT_EQ(other->Position().x, 1.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"a.complete", "a.kill", "b.complete", "b.kill"}));
    EXPECT_EQ(Tweens().ActiveCount(), 0u);
}

TEST_F(TweenKill, HandleOfAnEndedTweenNeverReachesTheTweenThatReusesItsSlot) {
    Tween old = MoveX(node, 1.0f, 0.1f);
    Seconds(0.2f);
    ASSERT_FALSE(old.IsActive());
    // Created right after the first tween ended, so that the old handle points at storage which
    // may be in use again.
    Tween fresh = Watched(node, "fresh");  // likely in the same slot
    old.Kill();
    old.Complete();
    // Three loops or a pause would keep the fresh tween from ending within the second below, so
    // its single pair of events proves that none of these calls got through.
    old.SetEase(Ease::InQuad).SetLoops(3).Pause();
    EXPECT_TRUE(fresh.IsPlaying());
    Seconds(1.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"fresh.complete", "fresh.kill"}));
}

TEST_F(TweenKill, HandleOutlivesItsEngine) {
    Tween kept;
    {
        // The inner engine ends with this block while the handle lives on outside it. The handle
        // must notice this by itself: it reads as inactive, ignores the kill and gives no target.
        engine::Engine other;
        kept = MoveX(other.GetScene().CreateNode("n"), 1.0f, 1.0f);
        EXPECT_TRUE(kept.IsActive());
    }
    EXPECT_FALSE(kept.IsActive());
    kept.Kill(true);  // nothing to reach, nothing breaks
    EXPECT_EQ(kept.Target(), nullptr);
}

TEST_F(TweenKill, AutoKillOffKeepsTheTweenAtItsEnd) {
    // With auto kill off, reaching the end does not remove the tween. It stays active and complete
    // but no longer playing, and OnKill waits for the explicit kill.
    Tween t = MoveX(node, 1.0f, 0.5f).SetAutoKill(false).OnKill(Note("kill"));
    Seconds(1.0f);
    EXPECT_TRUE(t.IsActive());
    EXPECT_TRUE(t.IsComplete());
    EXPECT_FALSE(t.IsPlaying());
    EXPECT_TRUE(events.empty());
    t.Kill();
    EXPECT_EQ(events, (std::vector<std::string>{"kill"}));
}

// ---- quiet death: the target goes, the tween goes with it, with no callback and no write ----

struct DeathCase {
    const char* name;
    // Gets each object a case could want to destroy, so that one signature serves them all; a case
    // leaves unnamed what it does not use.
    std::function<void(engine::Scene&, Node* node, Node* parent, Gauge* gauge)> destroy;
};
void PrintTo(const DeathCase& c, std::ostream* out) { *out << c.name; }

class TweenQuietDeath : public WatchedTweens, public ::testing::WithParamInterface<DeathCase> {};

TEST_P(TweenQuietDeath, DiesWithoutCallbacksOrWritesWhenItsTargetIsDestroyed) {
    Node* parent = scene.CreateNode("parent");
    Node* child = scene.CreateNode("child", parent);
    Gauge* gauge = child->AddComponent<Gauge>();
    Node* linked = scene.CreateNode("linked");
    int updates = 0;
    // Captures the counter and the log by reference and adds the same three callbacks to each
    // doomed tween, so any sign of life after the destruction shows up in one place.
    auto watch = [&](Tween t, const std::string& name) {
        return t.OnUpdate([&] { ++updates; }).OnComplete(Note(name + ".complete")).OnKill(Note(name + ".kill"));
    };
    // The setter writes through a raw pointer: a single write after the gauge is gone would be
    // caught by the address sanitiser.
    Tween onGauge = watch(To(gauge, [gauge] { return gauge->fill; }, [gauge](float v) { gauge->fill = v; }, 1.0f, 1.0f),
                          "gauge");
    Tween onNode = watch(Jump(child, {5, 0, 0}, 2.0f, 1, 1.0f), "node");
    // This tween has no target, so the link set below is all that ties it to the gauge. Without it
    // the setter would go on writing to the component after its node is gone.
    Tween onLink = watch(To(nullptr, [gauge] { return gauge->count; }, [gauge](int v) { gauge->count = v; }, 10, 1.0f),
                         "link");
    onLink.SetLink(gauge);
    // A control on a node that survives: it has to play on and log its two events, which shows
    // that the destruction ends only the tweens tied to the lost objects.
    Tween untouched = Watched(linked, "other");
    Seconds(0.5f);
    GetParam().destroy(scene, child, parent, gauge);
    Frames(1);  // a deferred Destroy takes effect at the end of this frame
    // Updates up to the destruction are allowed, so the counter starts again from zero here.
    // Because of the extra frame, a deferred destruction has also taken effect by now.
    updates = 0;
    Seconds(1.0f);
    EXPECT_FALSE(onGauge.IsActive());
    EXPECT_FALSE(onNode.IsActive());
    EXPECT_FALSE(onLink.IsActive());
    EXPECT_EQ(updates, 0);
    EXPECT_EQ(events, (std::vector<std::string>{"other.complete", "other.kill"}));
    EXPECT_FALSE(untouched.IsActive());
}

// The three ways differ in when and how the target goes: at once, at the end of the frame, or
// along with its parent. In each of them the gauge goes with the node that carries it.
INSTANTIATE_TEST_SUITE_P(
    Cases, TweenQuietDeath,
    ::testing::Values(DeathCase{"destroyImmediate",
                                [](engine::Scene& s, Node* n, Node*, Gauge*) { s.DestroyImmediate(n); }},
                      DeathCase{"destroyAtEndOfFrame", [](engine::Scene& s, Node* n, Node*, Gauge*) { s.Destroy(n); }},
                      DeathCase{"parentDestroyed", [](engine::Scene& s, Node*, Node* p, Gauge*) { s.Destroy(p); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TweenKill, ADestroyedLinkEndsATweenWhoseTargetLives) {
    Node* guard = scene.CreateNode("guard");
    // The tween now depends on two nodes, its target and the guard, and the loss of either one is
    // enough to end it.
    Tween t = Watched(node, "t").SetLink(guard);
    Seconds(0.25f);
    scene.DestroyImmediate(guard);
    EXPECT_FALSE(t.IsActive());  // at once, not at the next frame
    t.Kill();                    // still quiet: no OnKill
    Seconds(1.0f);
    EXPECT_NEAR(node->Position().x, 0.25f, 1e-4f);
    EXPECT_TRUE(events.empty());
}

TEST_F(TweenKill, TargetDestroyedByTheTweensOwnCallback) {
    Node* doomed = scene.CreateNode("doomed");
    Scale(doomed, 0.1f, 0.5f)
        .OnUpdate([&] {
            // The node disappears while its own tween is still in the middle of an update, so the
            // tween system must not touch the target again after the callback returns. Setting the
            // pointer to null keeps this lambda from destroying the node twice.
            if (doomed && engine.GetClock().gameTime > 0.2) {
                scene.DestroyImmediate(doomed);
                doomed = nullptr;
            }
        })
        .OnComplete(Note("complete"));
    Seconds(1.0f);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(Tweens().ActiveCount(), 0u);
}

TEST_F(TweenKill, TargetDestroyedInTheLastUpdateGetsNoCompletion) {
    Node* doomed = scene.CreateNode("doomed");
    Tween t;
    t = MoveX(doomed, 1.0f, 0.5f)
            .OnUpdate([&] {
                // Elapsed reaches the full 0.5 s only in the last update, so the target goes
                // between the final value and the completion. Both OnComplete and OnKill are then
                // skipped.
                if (t.Elapsed() >= 0.5f) scene.DestroyImmediate(doomed);
            })
            .OnComplete(Note("complete"))
            .OnKill(Note("kill"));
    Seconds(1.0f);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenKill, DestroyingTheTargetWhenATweenCompletesIsSafe) {
    // The common "shrink, then destroy" pattern; OnKill would find the target gone, so it is skipped.
    Node* doomed = scene.CreateNode("doomed");
    // The order matters: completion runs while the node still exists, and the kill step that would
    // come next finds it gone.
    Scale(doomed, 0.1f, 0.5f).OnComplete([&] { scene.DestroyImmediate(doomed); }).OnKill(Note("kill"));
    Seconds(1.0f);
    EXPECT_EQ(scene.Find("doomed"), nullptr);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(Tweens().ActiveCount(), 0u);
}

// ---- changes from inside callbacks ----

TEST_F(TweenKill, TweenKillsItselfFromItsUpdate) {
    int updates = 0;
    Tween t;
    t = MoveX(node, 1.0f, 1.0f).OnUpdate([&] {
        // The handle is declared before the tween so that the lambda can capture it by reference;
        // it is assigned by the time the first update runs. The count stays at 3 although the test
        // steps 60 frames.
        if (++updates == 3) t.Kill();
    });
    Seconds(1.0f);
    EXPECT_EQ(updates, 3);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenKill, CallbackKillsOtherTweensBeforeAndAfterItInTheList) {
    Node* other = scene.CreateNode("other");
    Tween before = Watched(other, "before");
    // Created between the two watched tweens, so KillAll has to remove entries on both sides of
    // the one being updated. The killer itself is already completing and must end as well.
    Tween killer = MoveY(node, 1.0f, 0.5f).OnComplete([&] { KillAll(); });
    Tween after = Watched(other, "after");
    Seconds(1.5f);
    EXPECT_FALSE(before.IsActive());
    EXPECT_FALSE(after.IsActive());
    EXPECT_FALSE(killer.IsActive());
    EXPECT_EQ(events, (std::vector<std::string>{"before.kill", "after.kill"}));
    // Depending on its place in the list, a watched tween may or may not have had this frame's
    // update when it is killed. One frame is worth 0.0167, which the tolerance of 0.02 allows for.
    EXPECT_NEAR(other->Position().x, 0.5f, 0.02f);
}

TEST_F(TweenKill, CompletingOwnTargetFromOwnCallbackRunsOnce) {
    // Kill(target, complete) from the update of a tween on that target: it completes right after
    // its callback returns, once.
    Node* other = scene.CreateNode("other");
    bool asked = false;
    Tween self = MoveX(node, 1.0f, 1.0f)
                     .OnUpdate([&] {
                         // The flag is needed because completing the tween may bring another
                         // update, which would otherwise ask again.
                         if (!asked && engine.GetClock().gameTime > 0.3) {
                             asked = true;
                             Kill(node, true);
                         }
                     })
                     .OnComplete(Note("self.complete"))
                     .OnKill(Note("self.kill"));
    ScaleX(node, 2.0f, 1.0f).OnComplete(Note("scale.complete"));
    Watched(other, "other");
    // Only half of the 1 s durations has passed, so the end values below can come only from the
    // kill. The scale tween completes inside that call, while the tween whose callback is running
    // has to wait for it to return, hence the order of events. The tween on the other node logs
    // nothing.
    Seconds(0.5f);
    EXPECT_EQ(events, (std::vector<std::string>{"scale.complete", "self.complete", "self.kill"}));
    EXPECT_FLOAT_EQ(node->Position().x, 1.0f);
    EXPECT_FLOAT_EQ(node->LocalScale().x, 2.0f);
    EXPECT_FALSE(self.IsActive());
}

TEST_F(TweenKill, CompleteCalledAgainFromOnCompleteDoesNotRecurse) {
    int completes = 0;
    Tween t;
    // Both calls reach a tween that is already completing, so they must change nothing. If they
    // started the completion again, this callback would call itself without end.
    t = MoveX(node, 1.0f, 0.2f).OnComplete([&] {
        ++completes;
        t.Complete();
        t.Kill(true);
    });
    // Completing from every update: finishes right after the first update, without recursing.
    int updates = 0;
    int eagerCompletes = 0;
    Tween eager;
    eager = MoveY(node, 1.0f, 1.0f)
                .OnUpdate([&] {
                    ++updates;
                    // This runs again in the update at the end value, where the request has to be
                    // ignored; otherwise the update count would pass 2.
                    eager.Complete();
                })
                .OnComplete([&] { ++eagerCompletes; });
    Seconds(0.5f);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(eagerCompletes, 1);
    EXPECT_EQ(updates, 2);  // the frame's own update, then the one at the end value
    EXPECT_FLOAT_EQ(node->Position().y, 1.0f);
}

TEST_F(TweenKill, CallbackReplacingItselfKeepsRunningSafely) {
    int first = 0;
    int second = 0;
    Tween t;
    t = MoveX(node, 1.0f, 1.0f).OnUpdate([&] {
        ++first;
        // The old function is replaced while it is still running, so it has to stay alive until it
        // returns. The new one starts with the next frame: of the 30 frames in 0.5 s, one counts
        // for `first` and 29 for `second`.
        t.OnUpdate([&] { ++second; });  // replaces the running callback
    });
    Seconds(0.5f);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 29);
}

TEST_F(TweenKill, ManyTweensCreatedAndKilledFromCallbacks) {
    // Tweens spawning tweens while others are killed: the list changes under the iteration.
    std::vector<Node*> nodes;
    for (int i = 0; i < 20; ++i) nodes.push_back(scene.CreateNode("n" + std::to_string(i)));
    int spawned = 0;
    // A std::function, so that the completion callback can call it by reference and start new
    // tweens from within. It must outlive the tweens, which holds because the test runs until the
    // list is empty.
    std::function<void(int)> spawn = [&](int i) {
        ++spawned;
        // The index is captured by value since the parameter is gone once spawn returns; the rest
        // is captured by reference. The durations run from 0.05 to 0.09 s, so completions spread
        // over several frames and mix with running tweens.
        MoveX(nodes[i], static_cast<float>(spawned), 0.05f + 0.01f * static_cast<float>(i % 5)).OnComplete([&, i] {
            // Starting from 20 and adding two each time, the count stops at 400. The tweens still
            // alive then last at most 0.09 s, so the list empties long before the 5 s are over.
            if (spawned < 400) {
                spawn((i + 7) % 20);
                spawn((i + 11) % 20);
            }
            // Now and then this removes the tweens of a third node, which may lie before or after
            // the current one in the list. The offset of 3 differs from 7 and 11, so it does not
            // hit the two just started.
            if (spawned % 3 == 0) Kill(nodes[(i + 3) % 20]);
        });
    };
    for (int i = 0; i < 20; ++i) spawn(i);
    Seconds(5.0f);
    EXPECT_GE(spawned, 400);
    EXPECT_EQ(Tweens().ActiveCount(), 0u);
}

}  // namespace
