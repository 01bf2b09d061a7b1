/*
 * Feeds made-up key and pointer events to a headless engine and checks what scripts and pan
 * gestures see of them, frame by frame. Injected events wait in a queue until the next engine
 * step, whose input part handles them and calls gesture listeners before scripts update. The tests
 * therefore inject, step, and then compare a recorded history with the expected one. The key tests
 * record through a script component, the pan tests through a listener that fills a shared list of
 * reports.
 */
#include "tests/engine/ui/UiFixture.h"

#include "engine/core/Script.h"
#include "engine/ui/InputSystem.h"
#include "engine/ui/PanGesture.h"

namespace {

using engine::GestureState;
using engine::Input;
using engine::PanGesture;
using engine::Vec2;

// Records what a per-frame script sees of one key.
class KeyWatcher : public engine::Script {
public:
    std::string key = "space";
    // One entry per Update. The words come in the fixed order down, held, up, each with a trailing
    // space; an empty entry means that none applied.
    std::vector<std::string> frames;
    void Update() override {
        std::string seen;
        if (Input::GetKeyDown(key)) seen += "down ";
        if (Input::GetKey(key)) seen += "held ";
        if (Input::GetKeyUp(key)) seen += "up ";
        frames.push_back(seen);
    }
};

class Keys : public test::UiFixture {
protected:
    // The base fixture is constructed before this initialiser runs, so the scene already exists.
    KeyWatcher* watcher = scene.CreateNode("watcher")->AddComponent<KeyWatcher>();
    void Step() { engine.Step(1.0f / 60); }
};

// The three spellings of the key must reach the same state. Six steps give six entries, and the
// repeated key down in the fourth must not produce a second "down".
TEST_F(Keys, KeyDownHoldsForExactlyTheFrameItWentDown) {
    Step();
    Input::InjectKeyDown("Space");
    Step();
    Step();
    Input::InjectKeyDown("space");  // auto-repeat while held
    Step();
    Input::InjectKeyUp("SPACE");
    Step();
    Step();
    EXPECT_EQ(watcher->frames, (std::vector<std::string>{"", "down held ", "held ", "held ", "up ", ""}));
}

TEST_F(Keys, PressWithinOneFrameStillCountsAsDownThatFrame) {
    Input::InjectKeyPress("o");
    // The watcher asks for "O" while "o" was pressed, so queries must normalise names as well. The
    // entry lacks "held" because the key is already up again when the script looks.
    watcher->key = "O";
    Step();
    Step();
    EXPECT_EQ(watcher->frames, (std::vector<std::string>{"down up ", ""}));
}

TEST_F(Keys, NamesAreNormalised) {
    // A lone space must become "space", although spaces around other names are trimmed away.
    const std::pair<const char*, const char*> cases[] = {
        {"A", "a"}, {" Escape ", "escape"}, {"esc", "escape"}, {" ", "space"}, {"Enter", "return"},
        {"Alpha1", "1"}, {"Left Shift", "left shift"}};
    for (auto [given, expected] : cases) EXPECT_EQ(Input::NormaliseKeyName(given), expected) << given;
}

TEST_F(Keys, EventsQueuedDuringAFrameWaitForTheNextInputStep) {
    // The bot injects from its per-frame step; that input lands one frame later.
    auto* injector = scene.CreateNode("bot")->AddComponent<KeyWatcher>();
    // Despite its variable name, this component only watches; the local Injector below queues the
    // press.
    injector->key = "b";
    bool injected = false;
    struct Injector : engine::Script {
        bool* done;
        void Update() override {
            if (!*done) Input::InjectKeyPress("b");
            *done = true;
        }
    };
    auto* bot = scene.CreateNode("injector")->AddComponent<Injector>();
    // Must be set before the first step, because Update dereferences the pointer. The flag limits
    // the bot to one press.
    bot->done = &injected;
    Step();
    Step();
    EXPECT_EQ(injector->frames, (std::vector<std::string>{"", "down up "}));
}

class Pan : public test::UiFixture {
protected:
    // State and delta are copied at the time of the call, because the gesture moves on afterwards.
    struct Report {
        GestureState state;
        Vec2 delta;
    };
    // Callers may drop the returned pointer: the input system holds its own reference, so the
    // gesture keeps reporting.
    std::shared_ptr<PanGesture> MakePan(float threshold) {
        auto pan = Input::AddPanGesture(threshold);
        pan->AddListener([this](const PanGesture& g) { reports.push_back({g.State(), g.Delta()}); });
        return pan;
    }
    // One movement per frame, like a finger sampled by the window.
    void DragFrames(std::initializer_list<Vec2> points) {
        // Needs at least one point. Four points take five steps: press, three moves, release. The
        // release repeats the last point and so adds no movement.
        auto it = points.begin();
        Input::InjectPointerDown(*it);
        engine.Step(1.0f / 60);
        for (++it; it != points.end(); ++it) {
            Input::InjectPointerMove(*it);
            engine.Step(1.0f / 60);
        }
        Input::InjectPointerUp(*(points.end() - 1));
        engine.Step(1.0f / 60);
    }
    // Leaves out the deltas reported with Began and Ended.
    Vec2 SumOfChanges() const {
        Vec2 sum{0.0f};
        for (const Report& r : reports)
            if (r.state == GestureState::Changed) sum += r.delta;
        return sum;
    }
    std::vector<GestureState> States() const {
        std::vector<GestureState> states;
        for (const Report& r : reports) states.push_back(r.state);
        return states;
    }
    std::vector<Report> reports;
};

TEST_F(Pan, ReportsMovementSinceTheLastUpdateAndEndsOnRelease) {
    auto pan = MakePan(0.0f);
    DragFrames({{100, 100}, {110, 100}, {130, 120}, {130, 90}});
    using S = GestureState;
    // The first move yields Began and Changed in the same frame, so reports[1] is the first
    // change.
    EXPECT_EQ(States(), (std::vector<S>{S::Began, S::Changed, S::Changed, S::Changed, S::Ended}));
    EXPECT_EQ(reports[1].delta, Vec2(10, 0));
    EXPECT_EQ(reports[2].delta, Vec2(20, 20));
    EXPECT_EQ(reports[3].delta, Vec2(0, -30));
    EXPECT_EQ(pan->State(), GestureState::Idle);
}

TEST_F(Pan, ThresholdDelaysTheStartButNoMovementIsLost) {
    MakePan(15.0f);
    // The second point is only 10 away from the press, below 15. The third is about 20.6 away and
    // starts the pan.
    DragFrames({{100, 100}, {110, 100}, {120, 105}, {140, 105}});
    using S = GestureState;
    EXPECT_EQ(States(), (std::vector<S>{S::Began, S::Changed, S::Changed, S::Ended}));
    EXPECT_EQ(reports[1].delta, Vec2(20, 5));  // everything since the press
    EXPECT_EQ(SumOfChanges(), Vec2(40, 5));
}

TEST_F(Pan, TapWithoutMovementIsNoPan) {
    MakePan(0.0f);
    DragFrames({{100, 100}});
    EXPECT_TRUE(reports.empty());
}

TEST_F(Pan, DragOverAButtonPansAndDoesNotClickWhenReleasedElsewhere) {
    engine::Button* button = AddButton(canvasNode, "sign", {200, 200}, {200, 200});
    int clicks = 0;
    button->AddListener([&] { ++clicks; });
    MakePan(0.0f);
    // The button spans x from 100 to 300, so 260 is still over it and the release at 500 is not.
    DragFrames({{200, 200}, {260, 200}, {500, 200}});
    EXPECT_EQ(SumOfChanges(), Vec2(300, 0));
    EXPECT_EQ(clicks, 0);
}

TEST_F(Pan, FollowsOnlyThePointerThatStartedIt) {
    MakePan(0.0f);
    Input::InjectPointerDown({100, 100}, 0);
    Input::InjectPointerDown({500, 500}, 1);
    // Pointer 1 moves first, yet the pan belongs to pointer 0, which was pressed first; the 100
    // units of pointer 1 must not be counted.
    Input::InjectPointerMove({600, 500}, 1);
    Input::InjectPointerMove({105, 100}, 0);
    Input::InjectPointerUp({600, 500}, 1);
    engine.Step(1.0f / 60);
    EXPECT_EQ(SumOfChanges(), Vec2(5, 0));
    EXPECT_EQ(engine.GetSystem<engine::InputSystem>().HeldPointerCount(), 1);
    // Cancelling the pointer ends a running pan with Ended, just as a release does.
    Input::InjectPointerCancel(0);
    engine.Step(1.0f / 60);
    EXPECT_EQ(reports.back().state, GestureState::Ended);
}

TEST_F(Pan, HandlersRunInTheInputStepBeforeScriptsOfTheSameFrame) {
    MakePan(0.0f);
    struct Reader : engine::Script {
        const std::vector<Report>* reports;
        std::vector<size_t> seen;
        void Update() override { seen.push_back(reports->size()); }
    };
    auto* reader = scene.CreateNode("reader")->AddComponent<Reader>();
    reader->reports = &reports;
    DragFrames({{0, 0}, {10, 0}});
    EXPECT_EQ(reader->seen, (std::vector<size_t>{0, 2, 3}));  // Began + Changed, then Ended
}

TEST_F(Pan, ListenerMayRemoveItsGestureAndOwnedListenersStopWithTheirOwner) {
    auto pan = MakePan(0.0f);
    engine::Node* owner = scene.CreateNode("owner");
    int owned = 0;
    pan->AddListener([&](const PanGesture&) { ++owned; }, owner);
    // The listener captures a raw pointer, since a captured shared_ptr would be one more reference
    // keeping the gesture alive.
    PanGesture* raw = pan.get();
    pan->AddListener([this, raw](const PanGesture& g) {
        if (g.State() == GestureState::Ended) engine.GetSystem<engine::InputSystem>().RemoveGesture(raw);
    });
    pan.reset();  // the input system holds the only reference now
    DragFrames({{0, 0}, {10, 0}});
    // Began, Changed and Ended. The last one still arrives although a listener removes the gesture
    // during that same report.
    EXPECT_EQ(owned, 3);
    EXPECT_EQ(engine.GetSystem<engine::InputSystem>().GestureCount(), 0u);
}

TEST_F(Pan, PointerStateIsReadableFromScripts) {
    Input::InjectPointerDown({50, 60});
    engine.Step(1.0f / 60);
    EXPECT_TRUE(Input::GetPointerDown());
    EXPECT_TRUE(Input::GetPointer());
    EXPECT_EQ(Input::PointerPosition(), Vec2(50, 60));
    // A step without new events clears the "down" flag while the pointer stays held.
    engine.Step(1.0f / 60);
    EXPECT_FALSE(Input::GetPointerDown());
    Input::InjectPointerUp({70, 60});
    engine.Step(1.0f / 60);
    EXPECT_TRUE(Input::GetPointerUp());
    EXPECT_FALSE(Input::GetPointer());
}

}  // namespace
