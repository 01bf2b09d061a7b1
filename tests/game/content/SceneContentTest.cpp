// The shipped scene: it loads clean, every screen holds the controls its code uses, no screen
// traps the player, and every level map can be played to its end.
#include <functional>

#include "ContentWorld.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/flow/Map.h"
#include "game/framework/DataManager.h"
#include "game/menus/CoinDisplay.h"
#include "game/menus/MenuChest.h"
#include "game/menus/MenuGame.h"
#include "game/menus/MenuHome.h"
#include "game/menus/MenuLose.h"
#include "game/menus/MenuSkins.h"
#include "game/menus/MenuUpgrade.h"
#include "game/menus/MenuWin.h"
#include "game/bonuses/Bonuses.h"
#include "game/enemies/Enemy.h"
#include "game/player/KiBar.h"
#include "game/services/Ads.h"
#include "game/services/I18nManager.h"
#include "game/services/SettingManager.h"
#include "game/services/SoundManager.h"
#include "game/services/VDConfig.h"
#include "game/services/VDDataManager.h"
#include "game/services/VibrationManager.h"
#include "game/services/VDManager.h"

namespace content {
namespace {

using kuji::Game;

// The load is checked twice: right after SetUp through Errors() alone, and after the frames
// through ErrorReport, which also takes in the log. A fault that shows only once behaviours run is
// caught by the second check.
TEST_F(GameContent, LoadsInRootOrderAndStartsAtHomeWithoutErrors) {
    ASSERT_TRUE(resources().Errors().empty()) << ErrorReport(resources());
    std::vector<std::string> names;
    for (engine::Node* root : roots) names.push_back(root->Name());
    // The whole vector is compared, so an added, missing, renamed or reordered root fails. Other
    // tests find the canvas by its name through Root, which returns null when no root matches.
    EXPECT_EQ(names, (std::vector<std::string>{"VDManager", "Game", "Player", "Cam", "Light", "Canvas", "trash"}));

    // 60 frames of 1/60 s make one second of game time, enough here for the services to be
    // initialised and the home state to be reached.
    Frames(60);
    EXPECT_EQ(ErrorReport(resources()), "");
    ASSERT_TRUE(kuji::VDBehaviour::IsInit());
    ASSERT_NE(kuji::VDBehaviour::vdManager(), nullptr);
    EXPECT_EQ(game()->state(), Game::States::Home);
    ASSERT_TRUE(game()->map);
    EXPECT_TRUE(game()->menuHome->GetNode()->ActiveSelf());
    // Only the direct children of the canvas are walked. Anything new placed there must start
    // inactive, or this loop reports it.
    for (size_t i = 0; i < Canvas()->ChildCount(); ++i) {
        engine::Node* menu = Canvas()->Child(i);
        if (menu->Name() != "MenuHome") {
            EXPECT_FALSE(menu->ActiveSelf()) << menu->Name() << " shows at home";
        }
    }
}

// What a control must be. Node is the loosest: it asks only that a node of that name exists.
enum class Kind { Button, Text, Image, Node };

// Brings a reference to a node and a reference to a component to the same thing, the node, so that
// one comparison serves every row. An empty reference gives null, which can never equal the node
// found by name and so fails the row.
template <class T>
engine::Node* NodeOf(const engine::Ref<T>& ref) {
    // The choice is made at compile time: for a Node the other branch is not instantiated, so Node
    // needs no GetNode of its own.
    if constexpr (std::is_same_v<T, engine::Node>)
        return ref.Get();
    else
        return ref ? ref->GetNode() : nullptr;
}

// One row of the check: where to look, what to look for, what it must be and, unless field is
// empty, which member of the menu must lead to the same node.
struct Control {
    const char* menu;
    const char* name;
    Kind kind;
    // A row given nullptr leaves this function empty, and the test then checks only the presence
    // and the kind.
    std::function<engine::Node*(Game&)> field;  // the menu field that must point at it, if any
};

// Names need to be distinct only within a menu, since the search starts at the menu's node: tCoin
// stands in four menus and bBack in three. The accessors follow menus and coin displays without a
// null check, so the test makes sure of the menus before it calls any. A control added to a menu's
// code gets a row here.
const Control kControls[] = {
    {"MenuHome", "bPlay", Kind::Button, [](Game& g) { return NodeOf(g.menuHome->bPlay); }},
    {"MenuHome", "bSetting", Kind::Button, [](Game& g) { return NodeOf(g.menuHome->bSetting); }},
    {"MenuHome", "bSkins", Kind::Button, [](Game& g) { return NodeOf(g.menuHome->bSkins); }},
    {"MenuHome", "bUpgrade", Kind::Button, [](Game& g) { return NodeOf(g.menuHome->bUpgrade); }},
    {"MenuHome", "tCoin", Kind::Text, [](Game& g) { return NodeOf(g.menuHome->coinDisplay->tCoin); }},
    {"MenuHome", "tBubble", Kind::Text, [](Game& g) { return NodeOf(g.menuHome->tBubble); }},
    {"MenuHome", "iBubble", Kind::Image, [](Game& g) { return NodeOf(g.menuHome->iBubble); }},
    {"MenuHome", "Bonuses", Kind::Node, [](Game& g) { return NodeOf(g.menuHome->bonuses); }},
    {"MenuGame", "ActionsPanel", Kind::Node, [](Game& g) { return NodeOf(g.menuGame->ActionsPanel); }},
    {"MenuGame", "bBack", Kind::Button, [](Game& g) { return NodeOf(g.menuGame->bBack); }},
    {"MenuGame", "bSkip", Kind::Button, [](Game& g) { return NodeOf(g.menuGame->bSkip); }},
    {"MenuGame", "bKiPower", Kind::Button, [](Game& g) { return NodeOf(g.menuGame->bKiPower); }},
    {"MenuGame", "bMeteor", Kind::Button, [](Game& g) { return NodeOf(g.menuGame->bMeteor); }},
    {"MenuGame", "bIceBall", Kind::Button, [](Game& g) { return NodeOf(g.menuGame->bIceBall); }},
    {"MenuGame", "bGift", Kind::Button, [](Game& g) { return NodeOf(g.menuGame->bGift); }},
    {"MenuGame", "bEdoTensei", Kind::Button, [](Game& g) { return NodeOf(g.menuGame->bEdoTensei); }},
    {"MenuGame", "bChains", Kind::Button, [](Game& g) { return NodeOf(g.menuGame->bChains); }},
    {"MenuGame", "tCoin", Kind::Text, [](Game& g) { return NodeOf(g.menuGame->coinDisplay->tCoin); }},
    {"MenuGame", "fingerTuto", Kind::Node, [](Game& g) { return NodeOf(g.menuGame->fingerTuto); }},
    {"MenuGame", "iPanel", Kind::Image, [](Game& g) { return NodeOf(g.menuGame->iPanel); }},
    {"MenuGame", "iPanelUltimate", Kind::Image, [](Game& g) { return NodeOf(g.menuGame->iPanelUltimate); }},
    {"MenuGame", "ultimateFlame", Kind::Image, [](Game& g) { return NodeOf(g.menuGame->ultimateFlame); }},
    {"MenuGame", "KiBar", Kind::Node, [](Game& g) { return NodeOf(g.menuGame->kiBar); }},
    {"MenuLose", "bRetry", Kind::Button, [](Game& g) { return NodeOf(g.menuLose->bRetry); }},
    {"MenuLose", "bSkip", Kind::Button, [](Game& g) { return NodeOf(g.menuLose->bSkip); }},
    {"MenuWin", "menuClassicWin", Kind::Node, [](Game& g) { return NodeOf(g.menuWin->menuClassicWin); }},
    {"MenuWin", "menuSkinWin", Kind::Node, [](Game& g) { return NodeOf(g.menuWin->menuSkinWin); }},
    {"MenuWin", "bReward", Kind::Button, [](Game& g) { return NodeOf(g.menuWin->bReward); }},
    {"MenuWin", "bNext", Kind::Button, [](Game& g) { return NodeOf(g.menuWin->bNext); }},
    {"MenuWin", "bNoThanks", Kind::Button, [](Game& g) { return NodeOf(g.menuWin->bNoThanks); }},
    {"MenuWin", "iFillBack", Kind::Image, [](Game& g) { return NodeOf(g.menuWin->iFillBack); }},
    {"MenuWin", "iFill", Kind::Image, [](Game& g) { return NodeOf(g.menuWin->iFill); }},
    {"MenuWin", "tFill", Kind::Text, [](Game& g) { return NodeOf(g.menuWin->tFill); }},
    {"MenuChest", "bNext", Kind::Button, [](Game& g) { return NodeOf(g.menuChest->bNext); }},
    {"MenuChest", "iPreview", Kind::Image, [](Game& g) { return NodeOf(g.menuChest->iPreview); }},
    {"MenuSkins", "bBack", Kind::Button, [](Game& g) { return NodeOf(g.menuSkins->bBack); }},
    {"MenuSkins", "bUnlock", Kind::Button, [](Game& g) { return NodeOf(g.menuSkins->bUnlock); }},
    {"MenuSkins", "pfButton", Kind::Node, [](Game& g) { return NodeOf(g.menuSkins->pfButton); }},
    {"MenuSkins", "Grid", Kind::Node, [](Game& g) { return NodeOf(g.menuSkins->_tGrid); }},
    {"MenuSkins", "tCoin", Kind::Text, [](Game& g) { return NodeOf(g.menuSkins->coinDisplay->tCoin); }},
    {"MenuUpgrade", "bBack", Kind::Button, [](Game& g) { return NodeOf(g.menuUpgrade->bBack); }},
    {"MenuUpgrade", "content", Kind::Node, [](Game& g) { return NodeOf(g.menuUpgrade->content); }},
    {"MenuUpgrade", "tCoin", Kind::Text, [](Game& g) { return NodeOf(g.menuUpgrade->coinDisplay->tCoin); }},
    // The tile template and the scrolls: the controls their screens will drive.
    {"MenuSkins", "bt", Kind::Button, nullptr},
    {"MenuSkins", "iCost", Kind::Button, nullptr},
    {"MenuSkins", "iIcon", Kind::Image, nullptr},
    {"MenuSkins", "iLock", Kind::Image, nullptr},
    {"MenuSkins", "tPrice", Kind::Text, nullptr},
};

// Looks for the component on the node and goes by that alone, not by the prefix of the name:
// iCost, for one, is listed as a Button. A node carrying several components can pass for several
// kinds.
bool HasKind(engine::Node& node, Kind kind) {
    switch (kind) {
        case Kind::Button: return node.GetComponent<engine::Button>() != nullptr;
        case Kind::Text: return node.GetComponent<engine::Text>() != nullptr;
        case Kind::Image: return node.GetComponent<engine::Image>() != nullptr;
        case Kind::Node: return true;
    }
    // Each enumerator returns above, so this is reached only by a value outside them. It also
    // gives the function a return on every path.
    return false;
}

TEST_F(GameContent, EveryScreenHoldsTheControlsItsCodeUses) {
    // These must hold before the loop, because the field accessors dereference the menus directly.
    // A missing menu then ends the test with a message and not with a crash.
    ASSERT_TRUE(game() && game()->menuHome && game()->menuGame && game()->menuLose && game()->menuWin &&
                game()->menuSkins && game()->menuUpgrade && game()->menuChest && game()->trash);
    for (const Control& control : kControls) {
        // Names the row in each failure below, for example "MenuHome/bPlay".
        SCOPED_TRACE(std::string(control.menu) + "/" + control.name);
        engine::Node* menu = MenuNode(control.menu);
        // A missing menu or control ends the test at that row, since the lines below dereference
        // it. A wrong kind or a wrong field is only recorded, and the loop goes on to the next
        // rows.
        ASSERT_NE(menu, nullptr);
        engine::Node* found = menu->FindDeep(control.name);
        ASSERT_NE(found, nullptr) << "missing";
        EXPECT_TRUE(HasKind(*found, control.kind)) << "of the wrong kind";
        if (control.field) {
            // Compares identity, not names: a field wired to another node of the same name in a
            // different menu still fails.
            EXPECT_EQ(control.field(*game()), found) << "the menu's field points elsewhere";
        }
    }
}

TEST_F(GameContent, TheChestHasScrollsWithAFreeAndAPaidFace) {
    kuji::MenuChest* chest = game()->menuChest.Get();
    ASSERT_NE(chest, nullptr);
    // EveryMapPlaysToItsWinAndEveryWinLeadsHome relies on this value too: its three wins reach
    // levels 2, 3 and 4, so with a rate of 3 the chest is met once, after the second win.
    EXPECT_EQ(kuji::MenuChest::LVL_RATE, 3) << "the chest is created with the scene";
    ASSERT_GE(chest->scrolls.size(), 3u);
    for (const kuji::MenuChest::Scroll& scroll : chest->scrolls) {
        ASSERT_TRUE(scroll.button && scroll.ui);
        engine::Node* button = scroll.button->GetNode();
        // The two faces are told apart by their position under the button, so the order of the
        // children is part of the contract. The count is checked first because Child(1) is read
        // below.
        ASSERT_GE(button->ChildCount(), 2u);
        EXPECT_TRUE(button->Child(0)->ActiveSelf()) << "child 0: the free opening";
        EXPECT_FALSE(button->Child(1)->ActiveSelf()) << "child 1: the advertisement opening";
        EXPECT_NE(scroll.ui->FindDeep("iGift"), nullptr);
        EXPECT_NE(scroll.ui->FindDeep("tGift"), nullptr);
    }
    EXPECT_FALSE(chest->sCoin.empty());
}

TEST_F(GameContent, TheServicesFindTheirOverlays) {
    auto* services = kuji::VDBehaviour::vdManager();
    ASSERT_NE(services, nullptr);
    // Each manager is checked here because the references below are taken by dereferencing them.
    ASSERT_TRUE(services->adsManager && services->settingManager && services->noInternetManager &&
                services->i18nManager && services->soundManager && services->vibrationManager &&
                services->dataManager && services->vdConfig);
    const auto& ads = *services->adsManager;
    ASSERT_TRUE(ads.overlay && ads.tTitle && ads.tCountdown && ads.bClose && ads.cover);
    // Both must start hidden: as the layout tests require, a showing overlay keeps taps from the
    // home screen's play button.
    EXPECT_FALSE(ads.overlay->ActiveSelf());
    EXPECT_FALSE(ads.cover->ActiveSelf());
    const auto& settings = *services->settingManager;
    EXPECT_TRUE(settings.panel && settings.bSound && settings.bMusic && settings.bVibration && settings.bClose &&
                settings.iSound && settings.iMusic && settings.iVibration);
    EXPECT_TRUE(services->noInternetManager->overlay);
    // The promotion is reached through a static accessor of BaseManager, not through a field of
    // the services object like the others.
    auto* promo = Vandrel::GameUtils::BaseManager::CROSSPROMO();
    ASSERT_NE(promo, nullptr);
    EXPECT_TRUE(promo->box && promo->bPromo);
}

// Each screen opened from home closes again with its own button.
TEST_F(GameContent, NoScreenOpenedFromHomeTrapsThePlayer) {
    Frames(5);
    ASSERT_EQ(game()->state(), Game::States::Home);
    // The opening button exists from the start and is stored as a pointer. The other two are
    // functions because they must be asked again after each click: shown once when open and once
    // when closed.
    struct Visit {
        const char* name;
        engine::Button* open;
        std::function<bool()> shown;
        std::function<engine::Button*()> close;
    };
    // The lambdas below capture this pointer by reference, so it has to stay in scope for as long
    // as visits is used.
    auto* settings = kuji::VDBehaviour::vdManager()->settingManager.Get();
    Visit visits[] = {
        {"skins", game()->menuHome->bSkins.Get(), [&] { return game()->menuSkins->GetNode()->ActiveSelf(); },
         [&] { return game()->menuSkins->bBack.Get(); }},
        {"upgrade", game()->menuHome->bUpgrade.Get(), [&] { return game()->menuUpgrade->GetNode()->ActiveSelf(); },
         [&] { return game()->menuUpgrade->bBack.Get(); }},
        {"settings", game()->menuHome->bSetting.Get(), [&] { return settings->IsShown(); },
         [&] { return settings->bClose.Get(); }},
    };
    // The visits share one running game, and each begins with a button of the home menu. A screen
    // that stays open would therefore also spoil the visit after it.
    for (const Visit& visit : visits) {
        SCOPED_TRACE(visit.name);
        ASSERT_TRUE(Click(visit.open));
        ASSERT_TRUE(visit.shown());
        ASSERT_TRUE(Click(visit.close()));
        EXPECT_FALSE(visit.shown());
        EXPECT_TRUE(game()->menuHome->GetNode()->ActiveSelf());
        // The state is checked as well as the menu, so a screen that closes but leaves the game in
        // another state is caught.
        EXPECT_EQ(game()->state(), Game::States::Home);
    }
}

// The counters of the skin and upgrade screens show the stored coins when the screens open.
TEST_F(GameContent, ScreensOpenedFromHomeShowTheStoredCoins) {
    Frames(5);
    // Set before either screen is opened, so the text they show has to come from the store. The
    // expected text is plain digits, without a thousands separator.
    kuji::VDBehaviour::dataManager()->SetCoins(1234);
    ASSERT_TRUE(Click(game()->menuHome->bSkins.Get()));
    EXPECT_EQ(game()->menuSkins->coinDisplay->tCoin->GetText(), "1234");
    // The skins screen has to be left first: the next button belongs to the home menu, and Click
    // fails for a button that is not on screen.
    ASSERT_TRUE(Click(game()->menuSkins->bBack.Get()));
    ASSERT_TRUE(Click(game()->menuHome->bUpgrade.Get()));
    EXPECT_EQ(game()->menuUpgrade->coinDisplay->tCoin->GetText(), "1234");
    EXPECT_EQ(game()->menuHome->coinDisplay->tCoin->GetText(), "1234") << "home mirrors the store";
}

// Every stage holds enemies; struck down as they wake, each stage clears and the ninja jumps on
// to the next, until the win screen. Three wins in a row play maps 0, 1 and 2; the second
// reaches level 3, where the chest opens.
TEST_F(GameContent, EveryMapPlaysToItsWinAndEveryWinLeadsHome) {
    Frames(5);
    // Stages in maps 0, 1 and 2. The figures serve twice, as the exact nbOfSteps of each map and
    // as the least number of hits that its level needs, so they change together with the maps.
    const int stepsPerMap[] = {3, 4, 4};
    for (int map = 0; map < 3; ++map) {
        SCOPED_TRACE("map " + std::to_string(map));
        // Holds on the first pass because of the frames above, and on later ones because the pass
        // before ended at home.
        ASSERT_EQ(game()->state(), Game::States::Home);
        ASSERT_TRUE(game()->map);
        EXPECT_EQ(game()->map->nbOfSteps, stepsPerMap[map]);
        kuji::MenuHome* home = game()->menuHome.Get();
        if (map == 0) {
            ASSERT_TRUE(Click(home->bPlay.Get())) << "the first level plays at once";
        } else {
            // Later levels offer bonuses first; "no thanks" fades in and starts the level.
            EXPECT_FALSE(home->bPlay->GetNode()->ActiveInHierarchy());
            // Game time for the fade, run before the click because Click reports a failure when
            // the button cannot be clicked yet.
            engine.RunFor(1.6f);
            ASSERT_TRUE(Click(home->bonuses->bNo.Get()));
        }
        ASSERT_EQ(game()->state(), Game::States::Playing);
        int struck = 0;
        // The condition also does the fighting: each time RunUntil asks it, it strikes whoever is
        // awake and alive, then tells whether the level is won. The enemies are fetched anew on
        // each call, so the strikes follow the ninja from stage to stage.
        bool won = engine.RunUntil(
            [&] {
                for (kuji::Enemy* enemy : game()->map->GetAllEnemiesOnStep())
                    if (enemy->isActive && enemy->isAlive) {
                        enemy->Damage(kuji::SkillInfos::SkillType::Fire, nullptr);
                        // Counts hits, not enemies: one that survives a hit is struck again on a
                        // later call and counted again.
                        ++struck;
                    }
                return game()->state() == Game::States::Win;
            },
            60.0f);
        // False means that 60 seconds of game time passed without the win state, for example
        // because a stage never cleared.
        ASSERT_TRUE(won) << "the level never ends";
        EXPECT_GE(struck, stepsPerMap[map]) << "every stage had enemies to clear";
        // Maps count from 0 and levels from 1, and the win has already moved the level on before
        // the player presses anything: winning map 0 stores level 2, map 1 level 3 and map 2 level
        // 4.
        EXPECT_EQ(kuji::VDBehaviour::dataManager()->GetLevel(), map + 2);
        engine.RunFor(1.5f);  // a player reads the win screen a moment
        ASSERT_TRUE(Click(game()->menuWin->bNext.Get()));
        // True only for map 1, where 1 + 2 equals the rate of 3. There the chest stands between
        // the win screen and home and has to be closed with its own button; after the other two
        // wins bNext leads straight home.
        if (map + 2 == kuji::MenuChest::LVL_RATE) {
            ASSERT_TRUE(game()->menuChest->GetNode()->ActiveSelf()) << "the chest opens at its level";
            Frames(2);
            ASSERT_TRUE(Click(game()->menuChest->bNext.Get()));
        }
        EXPECT_EQ(game()->state(), Game::States::Home);
    }
    // Asked once at the end, so it covers the loading and playing of all three levels.
    EXPECT_EQ(ErrorReport(resources()), "");
}

}  // namespace
}  // namespace content
