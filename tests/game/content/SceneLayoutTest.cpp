// The layout on phones of several shapes: on every screen each visible button lies on screen and a
// tap at its centre reaches it (nothing drawn over it), and every visible text stays on screen.
#include <functional>

#include "ContentWorld.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"
#include "game/menus/MenuChest.h"
#include "game/menus/MenuGame.h"
#include "game/menus/MenuHome.h"
#include "game/menus/MenuLose.h"
#include "game/menus/MenuSkins.h"
#include "game/menus/MenuUpgrade.h"
#include "game/menus/MenuWin.h"
#include "game/services/Ads.h"
#include "game/services/AdsManager.h"
#include "game/services/NoInternetManager.h"
#include "game/services/SettingManager.h"
#include "game/services/VDManager.h"

namespace content {
namespace {

// The parameter of the layout tests: a screen size in pixels and the name it gives to the tests
// run on it.
struct ScreenShape {
    const char* name;
    int width;
    int height;
};

// GoogleTest finds this through the parameter's namespace and prints for example "Tall21x9
// 1080x2520" in a failure. Without it the raw bytes of the struct would be shown.
void PrintTo(const ScreenShape& shape, std::ostream* out) {
    *out << shape.name << " " << shape.width << "x" << shape.height;
}

// Heights run from about 1.78 to 2.33 times the width. The names become parts of test names, so
// they must be unique and hold only letters, digits and underscores.
const ScreenShape kShapes[] = {
    {"Reference", 1248, 2688},
    {"Wide16x9", 1080, 1920},
    {"Tall21x9", 1080, 2520},
    {"Phone20x9", 1440, 3200},
};

// Takes WithParamInterface and not TestWithParam, because GameContent already derives from Test
// and a second Test base would clash.
class GameContentLayout : public GameContent, public ::testing::WithParamInterface<ScreenShape> {
protected:
    // The scene is loaded first and resized afterwards; the two frames let it run at the new size
    // before a test looks at it. A fatal failure here keeps the test body from running.
    void SetUp() override {
        GameContent::SetUp();
        ASSERT_TRUE(resources().Errors().empty()) << ErrorReport(resources());
        engine::Screen::SetSize(GetParam().width, GetParam().height);
        Frames(2);
    }

    // Checks one subtree as it stands now, so the caller must have shown it already. An ASSERT in
    // here leaves only this function, and the calling test carries on.
    void ExpectUsable(engine::Node& screen) {
        auto& ui = engine.GetSystem<engine::UiSystem>();
        // Called directly because the callers have just switched nodes on without stepping a
        // frame.
        ui.Layout();
        const engine::UiBox display{{0.0f, 0.0f}, engine::Screen::Size()};
        // Allows each edge to stray by less than a pixel: a left edge at -0.6 becomes 0.4 and
        // passes, while a right edge at 1081.5 on a 1080 wide screen becomes 1080.5 and fails.
        const engine::Vec2 slack{1.0f, 1.0f};
        for (engine::Button* button : screen.GetComponentsInChildren<engine::Button>()) {
            auto* rect = button->GetNode()->GetComponent<engine::UiRect>();
            ASSERT_NE(rect, nullptr) << button->GetNode()->Name();
            engine::UiBox bounds = rect->ScreenBounds();
            EXPECT_TRUE(display.Contains(bounds.min + slack) && display.Contains(bounds.max - slack))
                << button->GetNode()->PathFrom(nullptr) << " leaves the screen";
            // The hit test must return this very button, so another button lying over its centre
            // fails even when both are within the screen.
            EXPECT_EQ(ui.ButtonAt(bounds.Center()), button)
                << "a tap on " << button->GetNode()->PathFrom(nullptr) << " does not reach it";
        }
        for (engine::Text* text : screen.GetComponentsInChildren<engine::Text>()) {
            auto* rect = text->GetNode()->GetComponent<engine::UiRect>();
            // Without a rectangle there is nothing to measure, so such a text is passed over,
            // whereas a button without one is a failure.
            if (!rect) continue;
            engine::UiBox bounds = rect->ScreenBounds();
            EXPECT_TRUE(display.Contains(bounds.min + slack) && display.Contains(bounds.max - slack))
                << "text " << text->GetNode()->PathFrom(nullptr) << " leaves the screen";
        }
    }

    // Hiding the rest first keeps a menu shown earlier from covering this one. Display is called
    // directly, so the win and lose screens can be seen without playing a level.
    void ShowMenu(kuji::AMenu* menu) {
        game()->HideAllMenus();
        menu->Display();
    }
};

TEST_P(GameContentLayout, EveryMenuIsUsable) {
    kuji::AMenu* menus[] = {game()->menuHome.Get(),  game()->menuGame.Get(),    game()->menuLose.Get(),
                            game()->menuWin.Get(),   game()->menuChest.Get(),   game()->menuSkins.Get(),
                            game()->menuUpgrade.Get()};
    for (kuji::AMenu* menu : menus) {
        ASSERT_NE(menu, nullptr);
        SCOPED_TRACE(menu->GetNode()->Name());
        ShowMenu(menu);
        ExpectUsable(*menu->GetNode());
    }
}

TEST_P(GameContentLayout, TheHomeScreenLeavesRoomForThePromotionBox) {
    ShowMenu(game()->menuHome.Get());
    auto* promo = Vandrel::GameUtils::BaseManager::CROSSPROMO();
    ASSERT_TRUE(promo && promo->box);
    // Switched on by hand, after the home menu is up, so the test does not depend on the service
    // deciding to show it.
    promo->box->SetActive(true);
    // Both directions matter: the box must not cover the home buttons, and nothing of home may
    // cover the box.
    ExpectUsable(*game()->menuHome->GetNode());
    ExpectUsable(*promo->box);
}

TEST_P(GameContentLayout, EveryServicesOverlayIsUsableOverTheGame) {
    auto* services = kuji::VDBehaviour::vdManager();
    ASSERT_NE(services, nullptr);
    ShowMenu(game()->menuHome.Get());
    struct Overlay {
        const char* name;
        engine::Node* node;
    };
    Overlay overlays[] = {
        {"settings", services->settingManager->panel.Get()},
        {"no network", services->noInternetManager->overlay.Get()},
        {"advertisement", services->adsManager->overlay.Get()},
        {"advertisement cover", services->adsManager->cover.Get()},
    };
    for (const Overlay& overlay : overlays) {
        SCOPED_TRACE(overlay.name);
        ASSERT_NE(overlay.node, nullptr);
        overlay.node->SetActive(true);
        ExpectUsable(*overlay.node);
        // Nothing of the game underneath takes a tap while the overlay shows.
        auto& ui = engine.GetSystem<engine::UiSystem>();
        // Play stands for the game beneath. Its menu stays displayed for the whole loop, so only
        // the overlay can keep the tap from it.
        engine::Button* play = game()->menuHome->bPlay.Get();
        engine::Button* hit = ui.ButtonAt(play->GetNode()->GetComponent<engine::UiRect>()->ScreenCenter());
        // Null and a button of the overlay are both accepted here; only reaching play is wrong.
        EXPECT_NE(hit, play);
        // Hidden again before the next turn, or it could cover the next overlay and fail the wrong
        // one.
        overlay.node->SetActive(false);
    }
}

// Runs each of the three tests on each of the four shapes, twelve in all, with names such as
// Shapes/GameContentLayout.EveryMenuIsUsable/Phone20x9.
INSTANTIATE_TEST_SUITE_P(Shapes, GameContentLayout, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<ScreenShape>& info) { return info.param.name; });

}  // namespace
}  // namespace content
