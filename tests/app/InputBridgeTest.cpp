/*
 * Feeds mouse, finger and key events in window pixels through an InputBridge and checks what the
 * engine's static Input reports afterwards. SetUp letterboxes the window, gives the resulting area
 * to both the screen and the bridge, and builds a canvas with one button that counts its clicks.
 * The tests send events, step the engine, and then read pointers, keys or the click count, with
 * positions relative to the game area and y pointing up.
 */
#include "app/InputBridge.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Input.h"
#include "engine/ui/InputSystem.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UiRect.h"

namespace kuji::app {
namespace {

// A 1000 x 870 window: the 489 x 870 game area (9:16) sits 255 pixels from the left. A button fills
// the lower-left quarter of the reference screen.
class AppInputBridge : public testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEcho(false);
        // The width is 870 * 9 / 16 = 489.4, cut to 489, and the left bar is half of the remaining
        // 511, cut to 255. The positions expected in the tests depend on both roundings.
        area_ = WindowLayout::Letterbox(1000, 870);
        engine::Screen::SetSize(area_.width, area_.height);
        bridge_.SetGeometry(area_, 870, 1.0f);
        engine::Node* root = engine_.GetScene().CreateNode("Canvas");
        root->AddComponent<engine::Canvas>();
        engine::Node* node = engine_.GetScene().CreateNode("bCorner", root);
        auto* rect = node->AddComponent<engine::UiRect>();
        // With a zero sizeDelta the anchors alone set the size: half of 489 x 870, so the button's
        // top edge is at y = 435.
        rect->anchorMin = {0, 0};
        rect->anchorMax = {0.5f, 0.5f};
        rect->sizeDelta = {0, 0};
        node->AddComponent<engine::Image>();
        node->AddComponent<engine::Button>()->AddListener([this] { ++clicks_; });
    }
    void TearDown() override { engine::Log::SetEcho(true); }

    engine::Engine engine_;
    PixelRect area_;
    InputBridge bridge_;
    int clicks_ = 0;
};

TEST_F(AppInputBridge, AClickInsideTheLetterboxReachesTheButtonUnderIt) {
    // Window point (400, 800): 145 pixels into the game area, 70 up from its bottom.
    EXPECT_EQ(bridge_.ToScreen(400, 800), (engine::Vec2{145, 70}));
    ASSERT_TRUE(bridge_.MouseDown(400, 800));
    // Press and release arrive before a single Step, so a click shorter than a frame must still
    // count.
    bridge_.MouseUp(400, 800);
    engine_.Step(1.0f / 60.0f);
    EXPECT_EQ(clicks_, 1);
    EXPECT_EQ(engine::Input::PointerPosition(0), (engine::Vec2{145, 70}));

    // In the upper half of the game area: not on the button.
    bridge_.MouseDown(400, 100);
    // Window y 100 becomes 870 - 100 = 770, above the button's top edge at 435.
    bridge_.MouseUp(400, 100);
    engine_.Step(1.0f / 60.0f);
    EXPECT_EQ(clicks_, 1);
}

TEST_F(AppInputBridge, PressesOnTheBarsAreIgnoredButDragsMayLeaveTheArea) {
    EXPECT_FALSE(bridge_.MouseDown(100, 800));  // the left bar
    engine_.Step(1.0f / 60.0f);
    EXPECT_FALSE(engine::Input::GetPointer(0));

    ASSERT_TRUE(bridge_.MouseDown(400, 800));
    bridge_.MouseMove(50, 800);  // dragged out over the bar
    engine_.Step(1.0f / 60.0f);
    EXPECT_TRUE(engine::Input::GetPointer(0));
    // 50 - 255 = -205: a drag position is not clamped to the edge of the area.
    EXPECT_EQ(engine::Input::PointerPosition(0).x, -205.0f);
    bridge_.MouseUp(50, 800);
    engine_.Step(1.0f / 60.0f);
    EXPECT_FALSE(engine::Input::GetPointer(0));
    EXPECT_EQ(clicks_, 0) << "released away from the button";
}

TEST_F(AppInputBridge, FingersTakeTheFirstFreePointerIds) {
    bridge_.FingerDown(71, 500, 400);
    bridge_.FingerDown(72, 520, 400);
    engine_.Step(1.0f / 60.0f);
    EXPECT_TRUE(engine::Input::GetPointer(0));
    EXPECT_TRUE(engine::Input::GetPointer(1));
    bridge_.FingerUp(71, 500, 400);
    // No Step lies between the finger's release and this press, so pointer 0 has to be reusable
    // within the same frame.
    bridge_.MouseDown(500, 300);  // the mouse is pointer 0, now free again
    bridge_.FingerDown(73, 530, 400);
    engine_.Step(1.0f / 60.0f);
    EXPECT_TRUE(engine::Input::GetPointer(0));
    EXPECT_TRUE(engine::Input::GetPointer(2)) << "0 (mouse) and 1 (finger 72) are taken";

    // Ends one mouse press and two finger presses at once, without their own release events.
    bridge_.ReleaseAll();
    engine_.Step(1.0f / 60.0f);
    for (int id = 0; id < 3; ++id) EXPECT_FALSE(engine::Input::GetPointer(id)) << id;
}

TEST_F(AppInputBridge, KeysGoDownOnceAndComeUpOnRelease) {
    bridge_.Key("q", true);
    bridge_.Key("q", true);  // auto-repeat
    engine_.Step(1.0f / 60.0f);
    EXPECT_TRUE(engine::Input::GetKeyDown("q"));
    // The down edge lasts for one Step, while GetKey stays true for as long as the key is held.
    engine_.Step(1.0f / 60.0f);
    EXPECT_FALSE(engine::Input::GetKeyDown("q"));
    EXPECT_TRUE(engine::Input::GetKey("q"));
    bridge_.ReleaseAll();  // focus lost
    engine_.Step(1.0f / 60.0f);
    EXPECT_TRUE(engine::Input::GetKeyUp("q"));
    EXPECT_FALSE(engine::Input::GetKey("q"));
}

}  // namespace
}  // namespace kuji::app
