// The home, in-game, win and lose screens as far as the game's flow needs them.
#include <gtest/gtest.h>

#include "game/menus/MenuText.h"
#include "tests/game/spine/SpineWorld.h"

namespace {

using namespace spine;
using States = kuji::Game::States;

engine::Text* AddText(engine::Node* parent, const std::string& name) {
    engine::Node* node = engine::Engine::Current().GetScene().CreateNode(name, parent);
    node->AddComponent<engine::UiRect>();
    return node->AddComponent<engine::Text>();
}

engine::Image* AddImage(engine::Node* parent, const std::string& name) {
    engine::Node* node = engine::Engine::Current().GetScene().CreateNode(name, parent);
    node->AddComponent<engine::UiRect>();
    auto* image = node->AddComponent<engine::Image>();
    image->raycastTarget = false;  // a picture, not in the way of the buttons
    return image;
}

float ScaleOf(kuji::CoinDisplay* counter) { return counter->tCoin->GetNode()->LocalScale().x; }

TEST(CoinCounter, AGainPulsesFromScaleOneAndOnlyTheSaveStores) {
    SpineWorld world;
    world.data->SetCoins(10);
    world.Frames(2);  // Home, then the new map's first frame
    world.game->setState(States::Playing);
    kuji::CoinDisplay* counter = world.inGame->coinDisplay.Get();
    EXPECT_EQ(counter->tCoin->GetText(), "10");

    counter->GainCoins(1);
    world.engine.RunFor(0.05f);
    EXPECT_GT(ScaleOf(counter), 1.05f);
    counter->GainCoins(1);  // within 0.1 s: the first pulse is cut short
    EXPECT_FLOAT_EQ(ScaleOf(counter), 1.0f);
    EXPECT_EQ(counter->tCoin->GetText(), "12");
    world.engine.RunFor(0.5f);
    EXPECT_FLOAT_EQ(ScaleOf(counter), 1.0f);  // there and back

    counter->GainCoins(0);  // still pulses, upward
    world.engine.RunFor(0.05f);
    EXPECT_GT(ScaleOf(counter), 1.05f);
    EXPECT_EQ(counter->_nbCoins, 12);
    world.engine.RunFor(0.5f);
    counter->GainCoins(-1);
    world.engine.RunFor(0.05f);
    EXPECT_LT(ScaleOf(counter), 0.95f);

    EXPECT_EQ(world.data->GetCoins(), 10);  // nothing stored before the save
    counter->SaveCoins();
    EXPECT_EQ(world.data->GetCoins(), 11);
}

TEST(HomeScreen, TheBadgeCountsTheSkillsWhoseNextLevelIsAffordable) {
    struct Case {
        int coins;
        int count;
    };
    const Case cases[] = {{0, 0}, {60, 1}, {100, 2}, {100000, 2}};
    for (const Case& c : cases) {
        SpineWorld world;
        world.home->iBubble = AddImage(world.home->GetNode(), "iBubble");
        world.home->tBubble = AddText(world.home->iBubble->GetNode(), "tBubble");
        auto& skills = kuji::VDBehaviour::upgradesManager()->skillsDatas;
        skills = {{"FireBall", {}}, {"Laser", {}}, {"Top", {}}};
        skills[0].element.prices = {0, 100, 200};
        skills[1].element.prices = {0, 50};
        skills[2].element.prices = {0, 10};
        world.data->SetSkillLevel("Top", 1);  // at its top level: never counted
        world.data->SetCoins(c.coins);
        world.Frames(1);  // Home displays the screen, which counts
        EXPECT_EQ(world.home->iBubble->GetNode()->ActiveSelf(), c.count > 0) << c.coins;
        EXPECT_EQ(world.home->tBubble->GetText(), std::to_string(c.count)) << c.coins;
    }
}

// A win screen with its fill pictures, on a fresh world for every case.
class WinScreen : public ::testing::Test {
protected:
    void Build() {
        world.reset();  // one engine at a time
        world = std::make_unique<SpineWorld>();
        kuji::MenuWin* win = world->win;
        win->iFillBack = AddImage(win->GetNode(), "iFillBack");
        win->iFill = AddImage(win->GetNode(), "iFill");
        win->tFill = AddText(win->GetNode(), "tFill");
        noThanksLabel = AddText(win->bNoThanks->GetNode(), "label");
        world->Frames(2);  // Home, then the new map's first frame
    }
    std::unique_ptr<SpineWorld> world;
    engine::Text* noThanksLabel = nullptr;
};

TEST_F(WinScreen, ARewardFillsTheBarByTheStepOfTheFirstLockedSkin) {
    struct Case {
        bool secondUnlocked;  // the first locked skin is then at position 2
        float stored;
        float after;
        bool unlocks;
    };
    // Position 1 adds 0.4, position 2 adds 0.3; a full bar unlocks and chooses the skin.
    const Case cases[] = {{false, 0.2f, 0.6f, false}, {true, 0.2f, 0.5f, false}, {true, 0.95f, 1.25f, true}};
    for (const Case& c : cases) {
        Build();
        SpineWorld& w = *world;
        if (c.secondUnlocked) w.data->UnlockCharacter("skin1");
        w.data->SetFloat(kuji::DataManager::CHARACTERUNLOCK, c.stored);
        w.game->setState(States::Playing);
        w.game->setState(States::Win);
        ASSERT_TRUE(w.Click(w.win->bReward.Get()));
        w.engine.RunFor(1.1f);
        w.ads->Close();
        EXPECT_NEAR(w.data->GetCharacterUnlock(), c.after, 1e-5f);
        EXPECT_FALSE(w.win->bReward->GetNode()->ActiveSelf());
        EXPECT_FALSE(w.win->bNoThanks->GetNode()->ActiveSelf());
        w.engine.RunFor(1.6f);
        std::string locked = c.secondUnlocked ? "skin2" : "skin1";
        EXPECT_EQ(w.win->iFill->Sprite(), "Pictures/Skin" + locked.substr(4));
        int percent = c.after >= 1.0f ? 100 : static_cast<int>(c.after * 100.0f + 0.5f);
        EXPECT_EQ(w.win->tFill->GetText(), std::to_string(percent) + "%");
        EXPECT_EQ(w.data->IsUnlockCharacter(locked), c.unlocks);
        EXPECT_EQ(w.data->GetCharacter(), c.unlocks ? locked : "skin0");
        EXPECT_TRUE(w.win->bNoThanks->GetNode()->ActiveSelf());
        EXPECT_EQ(noThanksLabel->GetText(), kuji::MenuText::Get("NEXT"));
    }
}

TEST_F(WinScreen, OnlyNextSavesTheCoinsAndOpensTheChest) {
    struct Case {
        bool next;
        int savedCoins;
        bool chest;
    };
    for (const Case& c : {Case{true, 5, true}, Case{false, 0, false}}) {
        Build();
        SpineWorld& w = *world;
        w.data->SetInt(kuji::DataManager::LEVEL, kuji::MenuChest::LVL_RATE - 1);  // the win reaches it
        w.game->setState(States::Playing);
        w.inGame->coinDisplay->GainCoins(5);
        w.game->setState(States::Win);
        ASSERT_TRUE(w.Click(c.next ? w.win->bNext.Get() : w.win->bNoThanks.Get()));
        EXPECT_EQ(w.data->GetCoins(), c.savedCoins);
        EXPECT_EQ(w.game->menuChest->GetNode()->ActiveSelf(), c.chest);
        EXPECT_EQ(w.State(), c.chest ? States::Win : States::Home);
        if (!c.next) {
            EXPECT_EQ(noThanksLabel->GetText(), kuji::MenuText::Get("NO_THANKS"));
        }
    }
}

}  // namespace
