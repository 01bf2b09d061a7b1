/*
 * Feeds pointer events through the input queue and checks which button's listeners and content
 * calls run, along with the tints and draw lists built from the same UI tree. Injected events and
 * ClickButton only queue work; engine.Step handles it, so expectations about clicks come after a
 * step. Code listeners added through Watch append the button's name to one shared list that is not
 * cleared within a test, so later expectations repeat the earlier clicks. Event lists read from
 * JSON or copied from a prefab call registered operations by name on a target node.
 */
#include "tests/engine/ui/UiFixture.h"

#include <nlohmann/json.hpp>

#include "engine/core/Script.h"
#include "engine/core/Serialization.h"

namespace test {

// A content-callable target for button event lists.
class ClickTarget : public engine::Script {
public:
    // Keeps the calls in the order they ran, with their arguments written into the text, so one
    // comparison checks order, choice of operation and argument conversion.
    std::vector<std::string> calls;
    void Poke() { calls.push_back("Poke"); }
    void Count(int n) { calls.push_back("Count" + std::to_string(n)); }
    void Say(std::string text) { calls.push_back("Say " + text); }
};

// The names given here are what the "operation" strings in an event list are matched against, and
// the parameter types decide what an argument becomes: a JSON 3 reaches Count as an int and "hi"
// reaches Say as a string.
KUJI_REGISTER_COMPONENT(ClickTarget) {
    type.Base<engine::Script>().Operation("Poke", &ClickTarget::Poke).Operation("Count", &ClickTarget::Count).Operation(
        "Say", &ClickTarget::Say);
}

}  // namespace test

namespace {

using engine::Button;
using engine::Input;
using engine::Vec2;

class ButtonDispatch : public test::UiFixture {
protected:
    // Counts clicks per button name.
    void Watch(Button* button) {
        // The name is copied into the listener when it is added, so recording a click does not
        // read the button and a later rename would not show.
        button->AddListener([this, name = button->GetNode()->Name()] { clicks.push_back(name); });
    }
    // Press and release go into the queue together and are handled by the same step, so a tap is
    // over when this returns. Tests that need the pressed state inject the two events themselves
    // with a step in between.
    void TapAt(Vec2 point) {
        Input::InjectPointerDown(point);
        Input::InjectPointerUp(point);
        engine.Step(1.0f / 60);
    }
    std::vector<std::string> clicks;
};

TEST_F(ButtonDispatch, ClickReachesAnInteractableButtonOnlyInTheNextInputStep) {
    Button* play = AddButton(canvasNode, "play", {600, 600}, {200, 100});
    Watch(play);
    ASSERT_TRUE(Input::ClickButton(play));
    EXPECT_TRUE(clicks.empty());  // queued, not yet handled
    engine.Step(1.0f / 60);
    EXPECT_EQ(clicks, (std::vector<std::string>{"play"}));

    play->interactable = false;
    // ClickButton returns true for a disabled button too, so its result does not promise a click.
    // The count staying at 1 shows that the listener was not called.
    ASSERT_TRUE(Input::ClickButton(play));
    engine.Step(1.0f / 60);
    EXPECT_EQ(clicks.size(), 1u);
}

struct StackCase {
    const char* name;
    bool topInteractable;
    bool topActive;
    bool coverPanel;          // a raycast-target image drawn over both buttons
    bool coverCatchesHits;
    // At most one button may be clicked per tap, so a single name is enough.
    const char* expected;     // the button clicked, "" for none
};
void PrintTo(const StackCase& c, std::ostream* out) { *out << c.name; }

class ButtonStacking : public ButtonDispatch, public ::testing::WithParamInterface<StackCase> {};

TEST_P(ButtonStacking, TopmostTargetDecides) {
    const StackCase& c = GetParam();
    Button* below = AddButton(canvasNode, "below", {600, 600}, {300, 300});
    Button* above = AddButton(canvasNode, "above", {600, 600}, {200, 200});  // later sibling: drawn on top
    Watch(below);
    Watch(above);
    above->interactable = c.topInteractable;
    above->GetNode()->SetActive(c.topActive);
    if (c.coverPanel) {
        // Added last and 1000 units wide around the same centre, so it lies over both buttons.
        // Whether it stops the tap depends on raycastTarget alone.
        auto* cover = AddBox(canvasNode, "cover", {600, 600}, {1000, 1000})->GetNode()->AddComponent<engine::Image>();
        cover->raycastTarget = c.coverCatchesHits;
    }
    // Asked before the tap, while the buttons are in the state the tap will meet. WouldClick must
    // agree with what real input then does: true for one of the two buttons exactly when some
    // click arrives.
    bool predicted = engine.GetSystem<engine::UiSystem>().WouldClick(*above) ||
                     engine.GetSystem<engine::UiSystem>().WouldClick(*below);
    TapAt({600, 600});
    std::string got = clicks.empty() ? "" : clicks[0];
    EXPECT_EQ(predicted, !got.empty());
    EXPECT_EQ(got, c.expected);
    EXPECT_LE(clicks.size(), 1u);
}

// Drawing order picks the target first, and only then is it asked whether it can be clicked. A
// disabled button still catches the hit and so blocks the one below, while an inactive node takes
// no part and lets the tap through. A panel blocks only if it is a raycast target.
INSTANTIATE_TEST_SUITE_P(Cases, ButtonStacking,
                         ::testing::Values(StackCase{"later_sibling_wins", true, true, false, false, "above"},
                                           StackCase{"disabled_top_blocks", false, true, false, false, ""},
                                           StackCase{"inactive_top_lets_through", true, false, false, false, "below"},
                                           StackCase{"panel_above_blocks", true, true, true, true, ""},
                                           StackCase{"see_through_panel_ignored", true, true, true, false, "above"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ButtonDispatch, HigherCanvasSortOrderIsOnTopWhateverTheSceneOrder) {
    Button* low = AddButton(canvasNode, "low", {600, 600}, {200, 200});
    engine::Node* popupNode = scene.CreateNode("Popup");
    popupNode->AddComponent<engine::UiRect>();
    auto* popup = popupNode->AddComponent<engine::Canvas>();
    Button* high = AddButton(popupNode, "high", {600, 600}, {200, 200});
    Watch(low);
    Watch(high);
    // The popup still has its default order, which is below 5, so the button on the first canvas
    // wins although its canvas comes earlier in the scene.
    canvas->sortOrder = 5;  // the first canvas in scene order now draws last
    TapAt({600, 600});
    EXPECT_EQ(clicks, (std::vector<std::string>{"low"}));
    // 10 beats 5, so the same tap now goes to the popup. The list still holds "low" from the first
    // tap.
    popup->sortOrder = 10;
    TapAt({600, 600});
    EXPECT_EQ(clicks, (std::vector<std::string>{"low", "high"}));
}

TEST_F(ButtonDispatch, PressAndReleaseMustBeOnTheSameButton) {
    Button* left = AddButton(canvasNode, "left", {300, 600}, {200, 200});
    Button* right = AddButton(canvasNode, "right", {900, 600}, {200, 200});
    Watch(left);
    Watch(right);
    Input::InjectPointerDown({300, 600});
    // Stepping between press and release makes the held state visible to IsPressed.
    engine.Step(1.0f / 60);
    EXPECT_TRUE(left->IsPressed());
    Input::InjectPointerMove({900, 600});
    // The release lands on the right button, which never got the press, and the left one got no
    // release. Neither clicks, but the left one must still drop its pressed state.
    Input::InjectPointerUp({900, 600});
    engine.Step(1.0f / 60);
    EXPECT_TRUE(clicks.empty());
    EXPECT_FALSE(left->IsPressed());

    // A press that wanders off and comes back still clicks.
    Input::InjectPointerDown({300, 600});
    // The left button spans x 200 to 400 and y 500 to 700, so this point is outside it and (310,
    // 610) is inside again. Only where the press began and where it ended matter.
    Input::InjectPointerMove({600, 900});
    Input::InjectPointerMove({310, 610});
    Input::InjectPointerUp({310, 610});
    engine.Step(1.0f / 60);
    EXPECT_EQ(clicks, (std::vector<std::string>{"left"}));
}

// A screen that comes up over the buttons in use must not take the taps that were already on
// their way: a press counts only on a button shown before the frame that carries it.
TEST_F(ButtonDispatch, APressCountsOnlyOnAButtonShownBeforeItsFrame) {
    Button* sign = AddButton(canvasNode, "sign", {600, 600}, {200, 200});
    Button* skip = AddButton(canvasNode, "skip", {600, 600}, {300, 300});  // later sibling: on top once shown
    skip->GetNode()->SetActive(false);
    Watch(sign);
    Watch(skip);
    // Added after Watch, so the click on the sign is recorded first and the new button appears
    // while the same queue is still being handled.
    sign->AddListener([skip] { skip->GetNode()->SetActive(true); });

    // The sign's click shows the screen in the input step; the second tap of the same queue
    // lands on the new button and is dropped.
    for (int tap = 0; tap < 2; ++tap) {
        Input::InjectPointerDown({600, 600});
        Input::InjectPointerUp({600, 600});
    }
    engine.Step(1.0f / 60);
    EXPECT_EQ(clicks, (std::vector<std::string>{"sign"}));
    skip->GetNode()->SetActive(false);
    // One more step shows that the second tap was dropped for good and not kept back for the sign
    // or for a later frame.
    engine.Step(1.0f / 60);
    EXPECT_EQ(clicks, (std::vector<std::string>{"sign"}));

    // Held from before the screen showed, released on it: nothing.
    Input::InjectPointerDown({600, 600});
    engine.Step(1.0f / 60);
    // The press belongs to the sign, and from here the larger button covers it. The release
    // therefore hits a button without a press, and the sign does not get it either.
    skip->GetNode()->SetActive(true);
    engine.Step(1.0f / 60);
    Input::InjectPointerUp({600, 600});
    engine.Step(1.0f / 60);
    EXPECT_EQ(clicks, (std::vector<std::string>{"sign"}));

    // A tap begun once it shows is taken at once.
    TapAt({600, 600});
    EXPECT_EQ(clicks, (std::vector<std::string>{"sign", "skip"}));
}

TEST_F(ButtonDispatch, ChildGraphicsClickTheirButtonAndRotatedButtonsHitTheirOwnShape) {
    Button* button = AddButton(canvasNode, "wide", {600, 600}, {400, 100});
    Watch(button);
    AddBox(button->GetNode(), "icon", {0, 0}, {80, 80})->GetNode()->AddComponent<engine::Image>();
    auto* label = AddBox(button->GetNode(), "label", {0, 0}, {400, 100})->GetNode()->AddComponent<engine::Text>();
    label->text = "Play";
    // The hit falls on a graphic drawn over the button, and the child has no button of its own, so
    // the click must pass up to the parent.
    TapAt({420, 580});  // the icon sits at the button's lower-left anchor
    EXPECT_EQ(clicks.size(), 1u);

    button->GetNode()->SetLocalEulerAngles({0, 0, 90});  // now 100 wide and 400 tall
    // Unrotated, the button reached from x 400 to 800 and would have taken this tap. Turned by 90
    // degrees it covers x 550 to 650 and y 400 to 800, so this point misses and (600, 780) hits.
    // Testing against an upright rectangle of the old size would get both wrong.
    TapAt({780, 600});
    EXPECT_EQ(clicks.size(), 1u);
    TapAt({600, 780});
    EXPECT_EQ(clicks.size(), 2u);
}

TEST_F(ButtonDispatch, ListenersAreRemovedByHandleAndDroppedWithTheirOwner) {
    Button* button = AddButton(canvasNode, "b", {600, 600}, {200, 200});
    int first = 0, second = 0, owned = 0;
    auto id = button->AddListener([&] { ++first; });
    button->AddListener([&] { ++second; });
    engine::Node* ownerNode = scene.CreateNode("owner");
    auto* owner = ownerNode->AddComponent<engine::Script>();
    // The extra argument ties the listener to a component. No handle is kept for it: destroying
    // the owner's node is enough to stop it.
    button->AddListener([&] { ++owned; }, owner);

    TapAt({600, 600});
    button->RemoveListener(id);
    engine::DestroyImmediate(ownerNode);
    // Only the second listener is left for this tap, so it ends at 2 while the removed one and the
    // one whose owner is gone stay at 1.
    TapAt({600, 600});
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    EXPECT_EQ(owned, 1);
}

TEST_F(ButtonDispatch, ListenerMayDestroyTheButtonItClicks) {
    Button* button = AddButton(canvasNode, "b", {600, 600}, {200, 200});
    int after = 0;
    engine::Node* node = button->GetNode();
    // Captures the node pointer by value, taken beforehand, so the listener needs nothing from the
    // button while it destroys it. The listener after it must still run, which means that the
    // dispatch cannot read its list from the destroyed component.
    button->AddListener([node] { engine::DestroyImmediate(node); });
    button->AddListener([&] { ++after; });
    TapAt({600, 600});
    EXPECT_EQ(scene.Find("Canvas/b"), nullptr);
    EXPECT_EQ(after, 1);  // the list outlives the button for the rest of the click
}

TEST_F(ButtonDispatch, TintFollowsPressAndInteractableState) {
    Button* button = AddButton(canvasNode, "b", {600, 600}, {200, 200});
    button->GetComponent<engine::Image>()->color = {1, 0, 0, 1};
    // Builds a fresh draw list at each call, because the tint appears there and not in the Image.
    // The button's image is the only item on screen, so index 0 is the right one.
    auto tintOfButton = [&] {
        engine::UiDrawList list;
        engine.GetSystem<engine::UiSystem>().BuildDrawList(list);
        return list.screen.at(0).color;
    };
    EXPECT_EQ(tintOfButton(), (engine::Color{1, 0, 0, 1}));
    Input::InjectPointerDown({600, 600});
    engine.Step(1.0f / 60);
    // The tint multiplies the image's own colour: red 1 x 0.78 is 0.78, and green stays 0 because
    // the image has none.
    EXPECT_NEAR(tintOfButton().r, 0.78f, 1e-6f);
    EXPECT_EQ(tintOfButton().g, 0.0f);
    Input::InjectPointerUp({600, 600});
    // Set before the step that handles the release, so the next tint is the disabled one, which
    // halves the alpha: 1 x 0.5.
    button->interactable = false;
    engine.Step(1.0f / 60);
    EXPECT_NEAR(tintOfButton().a, 0.5f, 1e-6f);
    EXPECT_EQ(button->GetComponent<engine::Image>()->color, (engine::Color{1, 0, 0, 1}));  // own colour untouched
}

TEST_F(ButtonDispatch, DrawListIsBackToFrontWithPixelCorners) {
    engine::Screen::SetSize(624, 1344);
    Button* button = AddButton(canvasNode, "b", {600, 600}, {200, 100});
    auto* label = AddBox(button->GetNode(), "label", {100, 50}, {200, 100})->GetNode()->AddComponent<engine::Text>();
    label->text = "Go";
    label->fontSize = 60;
    engine::UiDrawList list;
    engine.GetSystem<engine::UiSystem>().BuildDrawList(list);
    // The entries are indexed below, so a wrong size has to end the test here. The parent's image
    // comes before its child's text, as later items are painted over earlier ones.
    ASSERT_EQ(list.screen.size(), 2u);
    EXPECT_NE(list.screen[0].image, nullptr);
    EXPECT_EQ(list.screen[1].text, label);
    EXPECT_FLOAT_EQ(list.screen[1].unitScale, 0.5f);
    // One unit is half a pixel at this screen size. The left edge is (600 - 100) x 0.5 = 250 and
    // the top edge (600 + 50) x 0.5 = 325, so corner 0 is on the left and corner 2 at the top.
    EXPECT_NEAR(list.screen[0].screenCorners[0].x, 250.0f, 1e-3f);
    EXPECT_NEAR(list.screen[0].screenCorners[2].y, 325.0f, 1e-3f);
}

class ButtonContent : public ButtonDispatch {
protected:
    // Reads a Button's fields from JSON, resolving in-file references to scene nodes by name.
    engine::LoadContext Load(Button& button, const char* json) {
        engine::LoadContext context;
        context.file = "content/Scene.json";
        // The lambda keeps the fixture pointer and is returned inside the context, so the context
        // must not be used after the test has ended.
        context.resolveNode = [this](const std::string& path) { return scene.Find(path); };
        // Fields are read first, and references to nodes are resolved by LinkDeferred afterwards.
        // Both steps add to the same error list. The last argument is the prefix of the paths in
        // those errors.
        engine::TypeRegistry::Find("Button")->ReadFields(button, nlohmann::json::parse(json), context, "/components/1");
        context.LinkDeferred();
        return context;
    }
};

TEST_F(ButtonContent, OnClickEventListCallsOperationsWithTheirArguments) {
    engine::Node* targetNode = scene.CreateNode("Target");
    auto* target = targetNode->AddComponent<test::ClickTarget>();
    Button* button = AddButton(canvasNode, "b", {600, 600}, {200, 200});
    // The component name is optional: the first and third entries give only the node and the
    // operation, and the call still finds its component.
    auto context = Load(*button, R"({"onClick": [
        {"target": {"ref": "Target"}, "operation": "Poke"},
        {"target": {"ref": "Target"}, "component": "ClickTarget", "operation": "Count", "argument": 3},
        {"target": {"ref": "Target"}, "operation": "Say", "argument": "hi"}]})");
    ASSERT_FALSE(context.HasErrors()) << context.errors[0].ToString();
    Watch(button);
    TapAt({600, 600});
    EXPECT_EQ(target->calls, (std::vector<std::string>{"Poke", "Count3", "Say hi"}));
    EXPECT_EQ(clicks.size(), 1u);  // code listeners run after the content list
}

TEST_F(ButtonContent, BadEventEntriesAreReportedWithTheirPath) {
    Button* button = AddButton(canvasNode, "b", {600, 600}, {200, 200});
    auto context = Load(*button, R"({"onClick": [{"target": {"ref": "Nowhere"}, "operation": "Poke"},
                                                 {"operation": 4}, {"argument": [1]}]})");
    std::vector<std::string> paths;
    for (const auto& error : context.errors) paths.push_back(error.jsonPath);
    // Entry 0 comes last although it is first in the JSON. The wrong types in entries 1 and 2 are
    // noticed while reading, but the unknown node only when references are linked.
    EXPECT_EQ(paths, (std::vector<std::string>{"/components/1/onClick/1/operation", "/components/1/onClick/2/argument",
                                               "/components/1/onClick/0/target"}));
}

TEST_F(ButtonContent, CallToAMissingOperationLogsAndOtherCallsStillRun) {
    engine::Node* targetNode = scene.CreateNode("Target");
    auto* target = targetNode->AddComponent<test::ClickTarget>();
    Button* button = AddButton(canvasNode, "b", {600, 600}, {200, 200});
    auto context = Load(*button, R"({"onClick": [{"target": {"ref": "Target"}, "operation": "Nope"},
                                                 {"target": {"ref": "Target"}, "operation": "Poke"}]})");
    // An operation name that does not exist is no loading error. It is noticed when the click
    // makes the call, which logs the name and goes on with the next entry.
    ASSERT_FALSE(context.HasErrors());
    TapAt({600, 600});
    EXPECT_TRUE(engine::Log::Contains("Nope"));
    EXPECT_EQ(target->calls, (std::vector<std::string>{"Poke"}));
}

TEST_F(ButtonContent, InstantiatedButtonKeepsItsEventListPointingIntoTheCopy) {
    auto prefab = engine::Node::CreateDetached("Tile");
    prefab->AddComponent<engine::UiRect>();
    prefab->AddComponent<engine::Image>();
    auto* templateButton = prefab->AddComponent<Button>();
    auto* templateTarget = prefab->AddComponent<test::ClickTarget>();
    (void)templateTarget;
    // The entry points at the prefab's own root. Instantiating must redirect it to the copy;
    // otherwise Poke would be recorded on the prefab's component and the copy's list would stay
    // empty.
    templateButton->onClick.push_back({engine::Ref<engine::Node>(prefab.get()), "", "Poke", {}});
    // Fails the test if it is ever called, which would mean that the copy had taken over the
    // prefab's code listeners.
    templateButton->AddListener([] { FAIL() << "code listeners are not copied"; });

    engine::Node* copy = scene.Instantiate(*prefab, canvasNode);
    ASSERT_TRUE(Input::ClickButton(copy->GetComponent<Button>()));
    engine.Step(1.0f / 60);
    EXPECT_EQ(copy->GetComponent<test::ClickTarget>()->calls, (std::vector<std::string>{"Poke"}));
}

}  // namespace

namespace {

TEST_F(ButtonDispatch, WorldCanvasItemsAreListedInWorldSpaceAndCatchNoClicks) {
    engine::Node* bar = scene.CreateNode("HealthBar");
    bar->SetPosition({10, 2, 0});
    bar->SetLocalScale({0.01f, 0.01f, 0.01f});
    auto* barCanvas = bar->AddComponent<engine::Canvas>();
    barCanvas->renderMode = engine::CanvasMode::WorldSpace;
    bar->AddComponent<engine::UiRect>()->sizeDelta = {200, 40};
    engine::UiRect* fill = AddBox(bar, "fill", {0, 0}, {0, 0});
    // Replaces the zero size given above with the parent's 200 x 40, so the image's corners are
    // those of the whole bar.
    fill->StretchToParent();
    auto* image = fill->GetNode()->AddComponent<engine::Image>();
    image->fillMethod = engine::FillMethod::Horizontal;
    // Half filled, yet the corners checked below still span the full width from 9 to 11: the fill
    // amount does not shrink the item's rectangle.
    image->SetFillAmount(0.5f);
    auto* button = fill->GetNode()->AddComponent<Button>();
    Watch(button);

    engine::UiDrawList list;
    engine.GetSystem<engine::UiSystem>().BuildDrawList(list);
    ASSERT_EQ(list.world.size(), 1u);
    EXPECT_TRUE(list.screen.empty());
    const auto& item = list.world[0];
    EXPECT_TRUE(item.worldSpace);
    EXPECT_NEAR(item.worldCorners[0].x, 9.0f, 1e-4f);  // 200 units x 0.01 wide, centred on the node
    EXPECT_NEAR(item.worldCorners[2].x, 11.0f, 1e-4f);
    // 40 units x 0.01 make the bar 0.4 high, so its top is 2 + 0.2 = 2.2.
    EXPECT_NEAR(item.worldCorners[2].y, 2.2f, 1e-4f);
    EXPECT_NEAR(item.unitScale, 0.01f, 1e-6f);

    // The same numbers as the bar's world position, but read as a point on the screen. The button
    // is active and watched, so the empty list shows that world canvases are left out of pointer
    // handling.
    Input::InjectPointerDown({10, 2});
    Input::InjectPointerUp({10, 2});
    engine.Step(1.0f / 60);
    EXPECT_TRUE(clicks.empty());
}

}  // namespace
