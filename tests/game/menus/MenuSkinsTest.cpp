// The skin screen on the shipped scene: its grid of tiles, buying with coins, selecting, the
// random unlock for a rewarded advertisement, and leaving.
#include "MenusScene.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "game/menus/CoinDisplay.h"
#include "game/menus/MenuSkinsButton.h"
#include "game/menus/MenuText.h"
#include "game/menus/UnlockCelebration.h"
#include "game/services/SoundManager.h"
#include "engine/audio/RecordingHaptics.h"

namespace menus {
namespace {

using kuji::MenuSkinsButton;

// Drives the skin screen through its real buttons, then compares tiles, stored data, the player's
// model and the level map. The helpers pair tile and catalogue entry by index, an order the first
// test pins for the rest. Tests set up coins or unlocks in the stored data, open the screen, tap,
// and step frames before reading the outcome. Weak references taken before a tap show whether the
// model or the map was rebuilt. Buying and the random unlock keep the map, while selecting an
// owned skin replaces it.
class SkinScreen : public MenusScene {
protected:
    std::vector<MenuSkinsButton*> Tiles() const { return skins()->GetMenuSkinsButtons(); }
    // Asks the screen for its tiles on each call and gives null past the end, where plain indexing
    // would read outside the vector.
    MenuSkinsButton* Tile(size_t index) const {
        auto tiles = Tiles();
        return index < tiles.size() ? tiles[index] : nullptr;
    }
    // Not bounds-checked, unlike Tile: the index must stay below the catalogue's size.
    std::string Label(size_t index) const { return catalogue()->characters[index]->label; }
    int Cost(size_t index) const { return catalogue()->characters[index]->cost; }
    // Asks the stored data about each catalogue skin in turn. With nothing bought the result is 1,
    // because the default skin counts as unlocked.
    int UnlockedCount() const {
        int count = 0;
        for (const auto& c : catalogue()->characters) count += data()->IsUnlockCharacter(c->label) ? 1 : 0;
        return count;
    }
    // Reads the label off the model the player holds now, not the stored choice, so a test can
    // tell a rebuilt model from a name that was merely saved.
    std::string ModelLabel() const { return rig()->GetCharacter()->label; }
};

TEST_F(SkinScreen, TheGridHoldsOneTilePerSkinInCatalogueOrderAndIsSizedByRows) {
    OpenSkins();
    // The sizes below hold for this count only: five skins at two to a row fill three rows, the
    // last one half empty.
    ASSERT_EQ(catalogue()->characters.size(), 5u);
    auto* grid = skins()->_tGrid->GetComponent<engine::UiRect>();
    // 5 skins: 3 rows of 355 units, the grid hanging from its top.
    EXPECT_FLOAT_EQ(grid->sizeDelta.y, 1065.0f);
    // Half the height, downwards: 1065 / 2 = 532.5. Placed by its middle, the grid keeps its top
    // edge where it was whatever its number of rows.
    EXPECT_FLOAT_EQ(grid->anchoredPosition.y, -532.5f);
    EXPECT_FLOAT_EQ(grid->anchoredPosition.x, 0.0f);
    auto tiles = Tiles();
    ASSERT_EQ(tiles.size(), 5u);
    for (size_t i = 0; i < tiles.size(); ++i) {
        SCOPED_TRACE(i);
        kuji::Character* skin = catalogue()->characters[i].Get();
        EXPECT_EQ(tiles[i]->GetCharacter(), skin);
        EXPECT_EQ(tiles[i]->iIcon->sprite, skin->sprite);
        EXPECT_EQ(tiles[i]->_tPrice->GetText(), std::to_string(skin->cost));
        EXPECT_FALSE(Shown(tiles[i]->iLock.Get())) << "the lock picture stays hidden";
    }
    EXPECT_FALSE(skins()->pfButton->GetNode()->ActiveSelf()) << "the template is kept out of sight";
    EXPECT_EQ(skins()->pfButton->GetNode()->Parent(), skins()->GetNode());
    // Tiles are built once: a second visit adds none.
    ASSERT_TRUE(Click(skins()->bBack.Get()));
    OpenSkins();
    EXPECT_EQ(Tiles().size(), 5u);
}

TEST_F(SkinScreen, TheFirstSkinIsTheDefaultSelectionAndTheOthersAreForSale) {
    OpenSkins();
    Frames(1);
    for (size_t i = 0; i < Tiles().size(); ++i) {
        SCOPED_TRACE(i);
        MenuSkinsButton* tile = Tile(i);
        bool first = i == 0;
        EXPECT_TRUE(tile->bt->IsInteractable()) << "every tile answers a tap";
        EXPECT_EQ(Shown(tile->iCost.Get()), !first);
    }
    EXPECT_EQ(Tile(0)->iButton->color, Tile(0)->colorActive) << "the skin in use is tinted";
}

// One payment attempt, with coins given relative to the skin's cost: -1 is one coin short, 0 the
// exact price. The outcome is written out in `bought`, so the test does not work it out with the
// rule it is checking.
struct PaymentCase {
    const char* name;
    int coinsOverCost;
    bool onPriceTag;  // the tap lands on the price tag, else on the tile away from it
    bool bought;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name in failures
// instead of its raw bytes.
void PrintTo(const PaymentCase& c, std::ostream* out) { *out << c.name; }

class SkinPayment : public SkinScreen, public ::testing::WithParamInterface<PaymentCase> {
protected:
    // Detects an effect by the node named after it under the sound manager. The answer holds only
    // while that node exists, so ask soon after the tap.
    bool SoundPlayed(const std::string& effect) const {
        engine::Node* sounds = kuji::VDBehaviour::vdManager()->soundManager->GetNode();
        for (size_t i = 0; i < sounds->ChildCount(); ++i)
            if (sounds->Child(i)->Name() == "AudioSourceEffects-" + effect) return true;
        return false;
    }
    // Counts the tile's direct children that carry the celebration's piece name. The tile's other
    // children are passed over, so 0 means that no burst is left.
    int Confetti(MenuSkinsButton* tile) const {
        int count = 0;
        for (size_t i = 0; i < tile->GetNode()->ChildCount(); ++i)
            count += tile->GetNode()->Child(i)->Name() == kuji::UnlockCelebration::PIECE_NAME ? 1 : 0;
        return count;
    }
};

TEST_P(SkinPayment, TheTileOrItsTagBuysWithAtLeastTheCostAndOtherwiseSaysSo) {
    // A skin that starts locked and is not the default, so both the unlock and the change of
    // choice can be seen.
    const size_t skin = 2;
    const int coins = Cost(skin) + GetParam().coinsOverCost;
    data()->SetCoins(coins);
    OpenSkins();
    Frames(1);
    // Created once the screen is open, so the exact count of one impact below covers the tap
    // alone.
    engine::RecordingHaptics haptics;
    // These references read as false once their object is destroyed, which is how the checks below
    // tell a replaced object from a kept one. A raw pointer would dangle instead.
    engine::Ref<kuji::Map> mapBefore = game()->map.Get();
    engine::Ref<kuji::Character> modelBefore = rig()->GetCharacter();
    EXPECT_TRUE(Tile(skin)->bt->IsInteractable()) << "a locked tile answers taps too";
    // The cast gives both branches of the conditional one pointer type, since the price tag is a
    // more derived kind of button.
    ASSERT_TRUE(Click(GetParam().onPriceTag ? static_cast<engine::Button*>(Tile(skin)->iCost.Get())
                                            : Tile(skin)->bt.Get()));
    if (GetParam().bought) {
        // Exactly the cost is taken: 250 coins over leaves 250, and the exact price leaves 0.
        EXPECT_EQ(Coins(), coins - Cost(skin));
        EXPECT_EQ(skins()->coinDisplay->tCoin->GetText(), std::to_string(coins - Cost(skin)));
        EXPECT_TRUE(data()->IsUnlockCharacter(Label(skin)));
        EXPECT_EQ(data()->GetCharacter(), Label(skin)) << "bought means chosen";
        EXPECT_EQ(ModelLabel(), Label(skin));
        EXPECT_FALSE(modelBefore) << "the old model is gone";
        // The first half matters: if the old map were gone, two empty references might still
        // compare equal and hide a rebuild.
        EXPECT_TRUE(mapBefore && game()->map == mapBefore) << "buying does not rebuild the level";
        EXPECT_FALSE(Shown(Tile(skin)->iCost.Get()));
        EXPECT_EQ(Tile(skin)->iButton->color, Tile(skin)->colorActive);
        // The tint marks a single tile, so the former choice has to lose it when the new one gains
        // it.
        EXPECT_EQ(Tile(0)->iButton->color, engine::Color::white);
        // The unlock celebrates: a burst of pieces that fade away, a fanfare, a strong impact.
        EXPECT_EQ(Confetti(Tile(skin)), kuji::UnlockCelebration::PIECES);
        EXPECT_TRUE(SoundPlayed(kuji::UnlockCelebration::SOUND));
        EXPECT_EQ(haptics.Count(engine::ImpactKind::Heavy), 1u);
        EXPECT_FALSE(skins()->IsNotEnoughShown());
        // A little beyond the duration, so the last pieces have been removed as well as faded.
        RunFor(kuji::UnlockCelebration::DURATION + 0.2f);
        EXPECT_EQ(Confetti(Tile(skin)), 0);
    } else {
        EXPECT_EQ(Coins(), coins);
        EXPECT_FALSE(data()->IsUnlockCharacter(Label(skin)));
        // A refusal must leave the earlier choice in place, not only the coins.
        EXPECT_EQ(data()->GetCharacter(), Label(0));
        EXPECT_TRUE(modelBefore) << "the model was not rebuilt";
        EXPECT_TRUE(Shown(Tile(skin)->iCost.Get()));
        EXPECT_EQ(Confetti(Tile(skin)), 0);
        // Said, localised, with a knock and a light impact; gone after a moment.
        ASSERT_TRUE(skins()->IsNotEnoughShown());
        auto* message = skins()->iNotEnough->GetComponentInChildren<engine::Text>(true);
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->GetText(), kuji::MenuText::Get("SKINS_NOT_ENOUGH"));
        // Guards the check above, which would also pass if the lookup merely handed back the key
        // on both sides.
        EXPECT_NE(message->GetText(), "SKINS_NOT_ENOUGH") << "the string tables have it";
        EXPECT_TRUE(SoundPlayed(kuji::MenuSkins::NO_COINS_SOUND));
        EXPECT_EQ(haptics.Count(engine::ImpactKind::Light), 1u);
        // The two runs straddle the deadline: 0.3 s before it the message is still up, and 0.5 s
        // later, about 0.2 s past it, it is gone.
        RunFor(kuji::MenuSkins::MESSAGE_TIME - 0.3f);
        EXPECT_TRUE(skins()->IsNotEnoughShown());
        RunFor(0.5f);
        EXPECT_FALSE(skins()->IsNotEnoughShown());
    }
}

// One coin short and the exact cost sit on either side of the limit, each tried on both tap
// targets, so tag and tile are held to the same rule.
INSTANTIATE_TEST_SUITE_P(Coins, SkinPayment,
                         ::testing::Values(PaymentCase{"OneShortOnTheTag", -1, true, false},
                                           PaymentCase{"OneShortOnTheTile", -1, false, false},
                                           PaymentCase{"ExactOnTheTag", 0, true, true},
                                           PaymentCase{"ExactOnTheTile", 0, false, true},
                                           PaymentCase{"MoreOnTheTile", 250, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SkinScreen, ARepeatedRefusalKeepsTheMessageUpForTheWholeTimeAgain) {
    data()->SetCoins(0);
    OpenSkins();
    Frames(1);
    ASSERT_TRUE(Click(Tile(1)->bt.Get()));
    RunFor(kuji::MenuSkins::MESSAGE_TIME - 0.4f);
    // A different tile on purpose: the message belongs to the screen, so a refusal on any tile has
    // to restart the same timer.
    ASSERT_TRUE(Click(Tile(3)->bt.Get()));
    // Now about 0.4 s past the first refusal's deadline but only 0.8 s into the second's, so a
    // timer left over from the first would have hidden the message already.
    RunFor(0.8f);
    EXPECT_TRUE(skins()->IsNotEnoughShown()) << "the first refusal's timer does not hide the second's message";
    RunFor(kuji::MenuSkins::MESSAGE_TIME);
    EXPECT_FALSE(skins()->IsNotEnoughShown());
}

TEST_F(SkinScreen, SelectingAnUnlockedSkinRebuildsTheLevelAndMovesTheTint) {
    // Unlocked in the stored data before the screen opens, so the tap selects the skin and no
    // coins are involved.
    data()->UnlockCharacter(Label(3));
    OpenSkins();
    Frames(1);
    engine::Ref<kuji::Map> mapBefore = game()->map.Get();
    ASSERT_TRUE(Tile(3)->bt->IsInteractable());
    ASSERT_TRUE(Click(Tile(3)->bt.Get()));
    Frames(1);
    EXPECT_EQ(data()->GetCharacter(), Label(3));
    EXPECT_EQ(ModelLabel(), Label(3));
    // The opposite of buying, which keeps the map.
    EXPECT_FALSE(mapBefore) << "the old level map is gone";
    EXPECT_TRUE(game()->map) << "and a new one is built";
    EXPECT_EQ(Tile(3)->iButton->color, Tile(3)->colorActive);
    EXPECT_EQ(Tile(0)->iButton->color, engine::Color::white);
}

TEST_F(SkinScreen, UnlocksMadeElsewhereShowOnTheNextFrame) {
    OpenSkins();
    Frames(1);
    ASSERT_TRUE(Shown(Tile(4)->iCost.Get()));
    data()->UnlockCharacter(Label(4));  // as the chest or the win screen would
    // Nothing asks the screen to refresh; the open tiles have to notice the stored change by
    // themselves within this frame.
    Frames(1);
    EXPECT_FALSE(Shown(Tile(4)->iCost.Get()));
    EXPECT_EQ(Tile(4)->iButton->color, engine::Color::white) << "unlocked, not chosen";
}

// The parameter says whether the advertisement is watched to its end; false closes it early, which
// must earn nothing.
class RandomUnlock : public SkinScreen, public ::testing::WithParamInterface<bool> {};

TEST_P(RandomUnlock, UnlocksAndChoosesOneLockedSkinOnlyForAWatchedAdvertisement) {
    const bool watched = GetParam();
    OpenSkins();
    engine::Ref<kuji::Map> mapBefore = game()->map.Get();
    ASSERT_TRUE(skins()->bUnlock->IsInteractable());
    ASSERT_TRUE(Click(skins()->bUnlock.Get()));
    FinishRewarded(watched);
    if (!watched) {
        EXPECT_EQ(UnlockedCount(), 1);
        EXPECT_EQ(data()->GetCharacter(), Label(0));
        return;
    }
    // The default skin plus exactly one more. Which one is random, so the lines below only require
    // that the choice is not the default and is unlocked.
    EXPECT_EQ(UnlockedCount(), 2);
    std::string chosen = data()->GetCharacter();
    EXPECT_NE(chosen, Label(0));
    EXPECT_TRUE(data()->IsUnlockCharacter(chosen));
    EXPECT_EQ(ModelLabel(), chosen) << "the model is rebuilt with it";
    EXPECT_TRUE(mapBefore && game()->map == mapBefore) << "the level is not";
}

INSTANTIATE_TEST_SUITE_P(Advertisement, RandomUnlock, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Watched" : "ClosedEarly"; });

TEST_F(SkinScreen, TheRandomUnlockIsOfferedWhileASkinIsStillLocked) {
    // Stops one short of the end: skins 1 to 3 are unlocked and 0 is the default, so skin 4 is the
    // only one left to draw and the random result is certain.
    for (size_t i = 1; i + 1 < catalogue()->characters.size(); ++i) data()->UnlockCharacter(Label(i));
    OpenSkins();
    EXPECT_TRUE(skins()->bUnlock->IsInteractable());
    ASSERT_TRUE(Click(skins()->bUnlock.Get()));
    FinishRewarded(true);
    EXPECT_EQ(data()->GetCharacter(), Label(4)) << "the only locked skin";
    EXPECT_FALSE(skins()->bUnlock->IsInteractable()) << "refreshed after the unlock";
    // Refreshed when the screen shows, too.
    ASSERT_TRUE(Click(skins()->bBack.Get()));
    // Removing the stored key locks the skin again. It happens while the screen is hidden, so the
    // button can only become active through the refresh on showing.
    data()->DeleteKey(std::string(kuji::DataManager::CHARACTER) + Label(4));
    OpenSkins();
    EXPECT_TRUE(skins()->bUnlock->IsInteractable());
}

TEST_F(SkinScreen, LeavingHidesTheScreenAndRecountsTheHomeUpgradeBadge) {
    data()->SetCoins(400);
    // Brings the badge up to date with 400 coins, enough for the first upgrade of every skill, so
    // that the later recount has a different number to arrive at.
    home()->UpdateUpgradeBubble();
    ASSERT_EQ(home()->tBubble->GetText(), std::to_string(upgradesManager()->skillsDatas.size()));
    OpenSkins();
    ASSERT_TRUE(Click(Tile(1)->iCost.Get()));  // 300 of the 400 coins
    // Pins the skin's price at 300, because the count below is written for the 100 coins that
    // remain.
    ASSERT_EQ(Coins(), 100);
    ASSERT_TRUE(Click(skins()->bBack.Get()));
    EXPECT_FALSE(skins()->GetNode()->ActiveSelf());
    EXPECT_TRUE(home()->GetNode()->ActiveSelf());
    // Only the cheap first levels are still affordable.
    int affordable = 0;
    // Index 1 is the price of going from level 0 to level 1, the next step for each skill here, as
    // none has been upgraded.
    for (const auto& entry : upgradesManager()->skillsDatas) affordable += entry.element.prices[1] <= 100 ? 1 : 0;
    EXPECT_EQ(home()->tBubble->GetText(), std::to_string(affordable));
}

}  // namespace
}  // namespace menus
