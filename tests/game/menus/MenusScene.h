#pragma once
// The shipped scene loaded headless, driven the way a player drives it: clicks on buttons at
// their centres, advertisements watched to the end or closed early. Advertisements are ready;
// interstitials never show within the first 20 s of game time (their cool-down), so screen
// changes behind an interstitial happen at once unless a test waits that out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioLibrary.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/io/Resources.h"
#include "engine/math/Random.h"
#include "engine/ui/Button.h"
#include "engine/ui/Input.h"
#include "engine/ui/Screen.h"
#include "game/flow/Game.h"
#include "game/flow/Map.h"
#include "game/framework/DataManager.h"
#include "game/framework/ResourcesManager.h"
#include "game/framework/VDBehaviour.h"
#include "game/menus/MenuChest.h"
#include "game/menus/MenuHome.h"
#include "game/menus/MenuSkins.h"
#include "game/menus/MenuUpgrade.h"
#include "game/menus/MenuWin.h"
#include "game/player/Character.h"
#include "game/player/Player.h"
#include "game/player/UpgradesManager.h"
#include "game/services/AdsManager.h"
#include "game/services/NoInternetManager.h"
#include "game/services/VDManager.h"
#include "tests/game/ShippedScene.h"

namespace menus {

constexpr float kFrame = 1.0f / 60.0f;

class MenusScene : public ::testing::Test {
protected:
    using AdsManager = Vandrel::GameUtils::AdsManager;

    void SetUp() override {
        roots = testkit::LoadShippedScene(engine, seed);
        ASSERT_TRUE(engine.GetSystem<engine::Resources>().Errors().empty());
        Frames(3);
        ASSERT_EQ(game()->state(), kuji::Game::States::Home);
    }


    kuji::Game* game() const { return kuji::VDBehaviour::game(); }
    kuji::DataManager* data() const { return kuji::VDBehaviour::dataManager(); }
    kuji::ResourcesManager* catalogue() const { return kuji::VDBehaviour::resourcesManager(); }
    kuji::Player* rig() const { return kuji::VDBehaviour::player(); }
    kuji::UpgradesManager* upgradesManager() const { return kuji::VDBehaviour::upgradesManager(); }
    AdsManager* ads() const { return kuji::VDBehaviour::vdManager()->adsManager.Get(); }
    kuji::MenuSkins* skins() const { return game()->menuSkins.Get(); }
    kuji::MenuUpgrade* upgrade() const { return game()->menuUpgrade.Get(); }
    kuji::MenuChest* chest() const { return game()->menuChest.Get(); }
    kuji::MenuHome* home() const { return game()->menuHome.Get(); }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) engine.Step(kFrame);
    }
    void RunFor(float seconds) { engine.RunFor(seconds, kFrame); }

    // A click at the button's centre, as a player makes it, handled in the next frame. An
    // interstitial it brings up is sat through and closed, unless the test wants to see it.
    ::testing::AssertionResult Click(engine::Button* button, bool sitThroughInterstitial = true) {
        if (!button) return ::testing::AssertionFailure() << "no button";
        if (!engine::Input::ClickButton(button))
            return ::testing::AssertionFailure() << button->GetNode()->Name() << " is not on screen";
        Frames(1);
        if (sitThroughInterstitial && ads()->IsShowing() && !ads()->IsRewardedShowing()) {
            RunFor(ads()->interstitialDuration + 0.1f);
            ads()->Close();
            Frames(1);
        }
        return ::testing::AssertionSuccess();
    }

    // The rewarded advertisement on screen: watched to its end (reward earned) or closed early.
    void FinishRewarded(bool watched) {
        ASSERT_TRUE(ads()->IsRewardedShowing()) << "no rewarded advertisement is showing";
        RunFor(watched ? ads()->rewardedDuration + 0.1f : 0.5f);
        ads()->Close();
        Frames(1);
    }

    bool Shown(const engine::Component* component) const {
        return component && component->GetNode()->ActiveInHierarchy();
    }

    // Opens a screen from the home screen with its own button.
    void OpenSkins() {
        ASSERT_TRUE(Click(home()->bSkins.Get()));
        Frames(1);
        ASSERT_TRUE(skins()->GetNode()->ActiveSelf());
    }
    void OpenUpgrade() {
        ASSERT_TRUE(Click(home()->bUpgrade.Get()));
        Frames(1);
        ASSERT_TRUE(upgrade()->GetNode()->ActiveSelf());
    }
    // A win that brings the stored level to `levelAfterWin`, then the win screen's "Next".
    void WinAndNext(int levelAfterWin) {
        data()->SetInt(kuji::DataManager::LEVEL, levelAfterWin - 1);
        game()->setState(kuji::Game::States::Playing);
        Frames(2);
        game()->setState(kuji::Game::States::Win);
        Frames(2);
        ASSERT_TRUE(Click(game()->menuWin->bNext.Get()));
        Frames(1);
    }
    void OpenChest() {
        WinAndNext(kuji::MenuChest::LVL_RATE);
        ASSERT_TRUE(chest()->GetNode()->ActiveSelf());
    }

    int Coins() const { return data()->GetCoins(); }

    uint64_t seed = 5;
    engine::Engine engine;
    std::vector<engine::Node*> roots;
};

}  // namespace menus
