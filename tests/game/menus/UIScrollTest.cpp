// The chest's scroll widget on its own: rest pose and bob, the opening's timeline and its two
// callbacks, and a reset that always starts from the rest position.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/math/Random.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/framework/VDBehaviour.h"
#include "game/menus/UIScroll.h"

namespace menus {
namespace {

using kuji::UIScroll;
// Tests the scroll widget on a small hand-built node tree, stepped at a fixed 60 frames per
// second. Each test poses or resets the widget, may start the opening, then runs to a chosen time
// and reads the transforms and the fill. The fixture's clock restarts with each opening, and the
// two callbacks note their count and time on it, so timings can be compared with the timeline.
// Random pauses come from a fixed seed.
constexpr float kDt = 1.0f / 60.0f;
// Away from the origin in x, so a widget that returned to zero instead of to its own place would
// be caught.
const engine::Vec3 kBase{1.5f, 0.0f, 0.0f};

class ScrollWidget : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEcho(false);
        // The pause before bobbing is random; a fixed seed makes every run see the same pauses.
        engine::Random::Seed(3);
        widget = MakeScroll("Scroll", kBase);
    }

    UIScroll* MakeScroll(const std::string& name, engine::Vec3 base) {
        auto root = engine::Node::CreateDetached(name);
        // Placed before the node joins the scene, because the widget takes its rest position from
        // where it stands at creation.
        root->SetLocalPosition(base);
        root->SetLocalEulerAngles({0.0f, 0.0f, 90.0f});
        auto paper = engine::Node::CreateDetached("Paper");
        // Three different values, so a test can tell that only z, the paper's length, changes. 0.1
        // is the rolled-up length.
        paper->SetLocalScale({2.0f, 3.0f, 0.1f});
        auto bottom = engine::Node::CreateDetached("Bottom");
        bottom->SetLocalPosition({0.0f, -0.5f, 0.0f});
        auto gift = engine::Node::CreateDetached("iGift");
        auto* image = gift->AddComponent<engine::Image>();
        auto text = engine::Node::CreateDetached("tGift");
        auto* label = text->AddComponent<engine::Text>();
        auto* scroll = root->AddComponent<UIScroll>();
        scroll->_paper = root->AdoptChild(std::move(paper));
        scroll->_bottom = root->AdoptChild(std::move(bottom));
        root->AdoptChild(std::move(gift));
        root->AdoptChild(std::move(text));
        scroll->iGift = image;
        scroll->tGift = label;
        // Done last, with the parts assigned, so the widget is complete before the scene first
        // steps it. The scene owns the node from here; the returned pointer is only borrowed.
        engine.GetScene().Adopt(std::move(root));
        return scroll;
    }

    void Run(float seconds) {
        // Rounded to whole frames, so 0.25 s is 15 frames even if the division comes out slightly
        // below 15.
        int frames = static_cast<int>(std::lround(seconds / kDt));
        for (int i = 0; i < frames; ++i) {
            engine.Step(kDt);
            // Added after the step, so a callback that runs during it reads the time at the start
            // of that frame. The timing checks allow two frames for this.
            elapsed += kDt;
        }
    }
    // Runs to `time` seconds after the opening started.
    void RunTo(float time) { Run(time - elapsed); }

    // Restarts the clock together with the opening. The counters are not cleared, so they add up
    // over the whole test.
    void Open() {
        elapsed = 0.0f;
        widget->Unlock(
            [this] {
                ++unlocks;
                unlockedAtUnlock = widget->isUnlocked();
                unlockTime = elapsed;
            },
            [this] {
                ++ends;
                endTime = elapsed;
            });
    }

    engine::Node* Node() const { return widget->GetNode(); }
    float PaperLength() const { return widget->_paper->LocalScale().z; }
    float BottomY() const { return widget->_bottom->LocalPosition().y; }
    float Fill() const { return widget->iGift->FillAmount(); }
    // Maps the angle to between -180 and 180 degrees, so a roll just under upright reads as -0.1
    // and not 359.9, and comparisons near 0 work.
    float Roll() const {
        float z = Node()->LocalEulerAngles().z;
        return z > 180.0f ? z - 360.0f : z;
    }

    engine::Engine engine;
    UIScroll* widget = nullptr;
    float elapsed = 0.0f;
    int unlocks = 0;
    int ends = 0;
    // Empty until the callback runs, which keeps "never called" apart from "called while still
    // locked".
    std::optional<bool> unlockedAtUnlock;
    float unlockTime = -1.0f;
    float endTime = -1.0f;
};

TEST_F(ScrollWidget, CreationTakesTheRestPositionAndEmptiesThePrize) {
    EXPECT_EQ(widget->_basePos, kBase);
    EXPECT_FLOAT_EQ(Fill(), 0.0f);
    EXPECT_FALSE(widget->isUnlocked());
}

TEST_F(ScrollWidget, ResetRollsTheScrollUpOnItsSideAndBobsItInPlace) {
    // Every part is moved out of its rest pose first, so anything Reset fails to restore shows up
    // below.
    Node()->SetLocalPosition({4.0f, 4.0f, 4.0f});
    Node()->SetLocalEulerAngles({10.0f, 20.0f, 30.0f});
    widget->_paper->SetLocalScale({2.0f, 3.0f, 0.5f});
    widget->_bottom->SetLocalPosition({0.3f, -2.5f, 0.2f});
    widget->iGift->GetNode()->SetLocalScale(engine::Vec3{0.5f});
    widget->iGift->SetFillAmount(1.0f);
    widget->Reset();
    EXPECT_EQ(Node()->LocalPosition(), kBase);
    EXPECT_NEAR(Roll(), 90.0f, 1e-3f);
    EXPECT_NEAR(Node()->LocalEulerAngles().x, 0.0f, 1e-3f);
    EXPECT_EQ(widget->_paper->LocalScale(), (engine::Vec3{2.0f, 3.0f, 0.1f})) << "only the length rolls up";
    EXPECT_EQ(widget->_bottom->LocalPosition(), (engine::Vec3{0.0f, -0.5f, 0.0f}));
    EXPECT_EQ(widget->iGift->GetNode()->LocalScale(), engine::Vec3{1.0f});
    EXPECT_FLOAT_EQ(Fill(), 0.0f);
    // It bobs between its rest height and 0.25, never leaving its place otherwise.
    float low = 1.0f, high = -1.0f;
    // Eight seconds leave at least five for bobbing after the longest pause of three.
    for (int frame = 0; frame < 8 * 60; ++frame) {
        Run(kDt);
        engine::Vec3 p = Node()->LocalPosition();
        ASSERT_FLOAT_EQ(p.x, kBase.x);
        ASSERT_FLOAT_EQ(p.z, kBase.z);
        low = std::min(low, p.y);
        high = std::max(high, p.y);
    }
    EXPECT_NEAR(low, 0.0f, 1e-4f);
    // Looser than the lower limit, because a frame need not fall exactly on the top of the bob.
    EXPECT_NEAR(high, UIScroll::BOB_HEIGHT, 0.01f);
}

TEST_F(ScrollWidget, ScrollsBobOutOfStepEachAfterAPauseOfUpToThreeSeconds) {
    std::vector<UIScroll*> row{widget, MakeScroll("B", {3, 0, 0}), MakeScroll("C", {4.5f, 0, 0}),
                               MakeScroll("D", {6, 0, 0})};
    for (UIScroll* s : row) s->Reset();
    std::vector<float> starts(row.size(), -1.0f);
    for (int frame = 1; frame <= 4 * 60; ++frame) {
        Run(kDt);
        for (size_t i = 0; i < row.size(); ++i)
            if (starts[i] < 0.0f && row[i]->GetNode()->LocalPosition().y > 0.0f) starts[i] = frame * kDt;
    }
    for (float start : starts) {
        EXPECT_GT(start, 0.0f) << "every scroll bobs within 3 s";
        // The longest pause plus two frames, for the bob to begin and to show as a height above 0.
        EXPECT_LE(start, 3.0f + 2 * kDt);
    }
    // Which scroll starts first is random, so the times are sorted to compare the earliest with
    // the latest.
    std::sort(starts.begin(), starts.end());
    EXPECT_GT(starts.back() - starts.front(), 0.1f) << "not in step";
}

// The pose expected at a moment counted in seconds from the start of the opening.
struct Checkpoint {
    float time;
    engine::Vec3 position;
    float roll;
    float paper;
    float bottom;
    float fill;
};

TEST_F(ScrollWidget, TheOpeningFliesToTheFrontTurnsUnrollsFillsAndFliesAway) {
    widget->Reset();
    Run(0.5f);
    Node()->SetLocalPosition(kBase);  // a known start for the move (the bob is under way)
    Open();
    const engine::Vec3 front = UIScroll::FRONT_POSITION;
    const engine::Vec3 halfway = (kBase + front) * 0.5f;
    // Steady rates give the values: the flight lasts 0.75 s, the turn runs from 0.25 to 0.75 s,
    // and unrolling and filling take the second after that. At 0.375 s a quarter of the turn is
    // done: 90 - 22.5 = 67.5 degrees. At 1.25 s the paper is halfway from 0.1 to 0.5, which is
    // 0.3.
    const Checkpoint checkpoints[] = {
        {0.25f, kBase + (front - kBase) / 3.0f, 90.0f, 0.1f, -0.5f, 0.0f},  // the turn starts now
        {0.375f, halfway, 67.5f, 0.1f, -0.5f, 0.0f},
        {0.5f, kBase + (front - kBase) * (2.0f / 3.0f), 45.0f, 0.1f, -0.5f, 0.0f},
        {0.75f, front, 0.0f, 0.1f, -0.5f, 0.0f},  // arrived upright
        {1.25f, front, 0.0f, 0.3f, -1.5f, 0.5f},  // half unrolled, half filled
        {1.75f, front, 0.0f, 0.5f, -2.5f, 1.0f},
        {2.75f, front, 0.0f, 0.5f, -2.5f, 1.0f},  // shown for a second
        {3.25f, {front.x, UIScroll::FLY_AWAY_Y, front.z}, 0.0f, 0.5f, -2.5f, 1.0f},
    };
    // The times must rise, since RunTo cannot go back.
    for (const Checkpoint& c : checkpoints) {
        SCOPED_TRACE("t = " + std::to_string(c.time));
        RunTo(c.time);
        engine::Vec3 p = Node()->LocalPosition();
        EXPECT_NEAR(p.x, c.position.x, 0.05f);
        EXPECT_NEAR(p.y, c.position.y, 0.05f);
        EXPECT_NEAR(p.z, c.position.z, 0.1f);
        EXPECT_NEAR(Roll(), c.roll, 2.0f);
        // The tolerances from here on cover one late frame: the fill gains 1/60, about 0.017, per
        // frame, against the 0.02 allowed.
        EXPECT_NEAR(PaperLength(), c.paper, 0.01f);
        EXPECT_EQ(widget->_paper->LocalScale().x, 2.0f);
        EXPECT_NEAR(BottomY(), c.bottom, 0.05f);
        EXPECT_NEAR(Fill(), c.fill, 0.02f);
    }
}

TEST_F(ScrollWidget, ItIsUnlockedExactlyWhenOnUnlockRunsAndOnEndFollowsOneAndAHalfSecondsLater) {
    widget->Reset();
    Open();
    // 1.70 and 1.80 s lie just before and just after the unlock, which narrows down its moment
    // from both sides.
    RunTo(1.70f);
    EXPECT_FALSE(widget->isUnlocked());
    EXPECT_EQ(unlocks, 0);
    RunTo(1.80f);
    EXPECT_EQ(unlocks, 1);
    ASSERT_TRUE(unlockedAtUnlock.has_value());
    EXPECT_TRUE(*unlockedAtUnlock) << "set before the callback runs";
    EXPECT_NEAR(unlockTime, UIScroll::UNLOCK_TIME, 2 * kDt);
    EXPECT_EQ(ends, 0);
    RunTo(3.5f);
    EXPECT_EQ(unlocks, 1);
    EXPECT_EQ(ends, 1);
    // One second on show and half a second flying away.
    EXPECT_NEAR(endTime - unlockTime, 1.5f, 2 * kDt);
    EXPECT_TRUE(widget->isUnlocked()) << "until the next reset";
    widget->Reset();
    EXPECT_FALSE(widget->isUnlocked());
}

TEST_F(ScrollWidget, AResetAfterAnOpeningBobsFromTheRestPositionNotFromWhereTheScrollFlew) {
    widget->Reset();
    Open();
    RunTo(3.5f);
    // Confirms that the scroll really is far from rest; otherwise the reset would have nothing to
    // prove.
    ASSERT_NEAR(Node()->LocalPosition().y, UIScroll::FLY_AWAY_Y, 1e-3f);
    widget->Reset();
    EXPECT_EQ(Node()->LocalPosition(), kBase);
    for (int frame = 0; frame < 5 * 60; ++frame) {
        Run(kDt);
        engine::Vec3 p = Node()->LocalPosition();
        ASSERT_FLOAT_EQ(p.x, kBase.x);
        ASSERT_GE(p.y, -1e-4f);
        ASSERT_LE(p.y, UIScroll::BOB_HEIGHT + 1e-4f);
    }
}

TEST_F(ScrollWidget, AResetDuringAnOpeningCancelsItsCallbacks) {
    widget->Reset();
    Open();
    // In the middle of unrolling: both callbacks are still pending and the paper and the prize are
    // partly open.
    RunTo(1.0f);
    widget->Reset();
    // Reaches well past 1.75 and 3.25 s, when the two callbacks would have run had the reset not
    // cancelled them.
    Run(4.0f);
    EXPECT_EQ(unlocks, 0);
    EXPECT_EQ(ends, 0);
    EXPECT_FALSE(widget->isUnlocked());
    EXPECT_FLOAT_EQ(PaperLength(), 0.1f);
    EXPECT_FLOAT_EQ(Fill(), 0.0f);
}

TEST_F(ScrollWidget, AScrollDestroyedWhileOpeningCallsNothingBack) {
    widget->Reset();
    Open();
    RunTo(1.0f);
    // The widget pointer must not be used after this; the checks read only the fixture's own
    // counters.
    engine::Destroy(Node());
    Run(3.0f);
    EXPECT_EQ(unlocks, 0);
    EXPECT_EQ(ends, 0);
}

}  // namespace
}  // namespace menus
