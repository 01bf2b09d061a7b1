// The home screen's bonus offer on the shipped scene: the draw, taking a bonus for a rewarded
// advertisement, declining, the carry-over over two plays, and delivery at level start.
#include <set>

#include "MenusScene.h"
#include "engine/ui/Image.h"
#include "game/bonuses/BonusActivation.h"
#include "game/bonuses/BonusManager.h"
#include "game/bonuses/Bonuses.h"
#include "game/menus/ChestBonuses.h"
#include "game/menus/MenuGame.h"

namespace menus {
namespace {

using Bonus = kuji::BonusManager::Bonus;
using States = kuji::Game::States;

// The answer follows the order of the enum and not the order in which the bonuses were set. With
// Chains, Dog and IceBall switched on in that order it gives IceBall and Dog, and Chains is left
// out. A place that cannot be filled is None.
TEST(BonusRegistry, HasBonusReportsTheTwoLowestBonusesThatAreOn) {
    struct Case {
        std::vector<Bonus> on;
        bool any;
        Bonus first;
        Bonus second;
    };
    const Case cases[] = {
        {{}, false, Bonus::None, Bonus::None},
        {{Bonus::Dog}, true, Bonus::Dog, Bonus::None},
        {{Bonus::Chains, Bonus::Meteor}, true, Bonus::Meteor, Bonus::Chains},
        {{Bonus::Chains, Bonus::Dog, Bonus::IceBall}, true, Bonus::IceBall, Bonus::Dog},
    };
    for (const Case& c : cases) {
        kuji::BonusManager registry;
        for (Bonus bonus : c.on) registry.SetBonus(bonus);
        Bonus first = Bonus::None;
        Bonus second = Bonus::None;
        EXPECT_EQ(registry.HasBonus(first, second), c.any);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(second, c.second);
    }
    kuji::BonusManager registry;
    registry.SetBonus(Bonus::Count);  // out of range: ignored, not written past the flags
    EXPECT_FALSE(registry.GetBonus(Bonus::Count));
}

// Drives the offer through the real scene: helpers enter the home screen, read the two drawn
// slots, take a bonus and move between playing and home.
class BonusOffer : public MenusScene {
protected:
    kuji::Bonuses* panel() const { return home()->bonuses.Get(); }
    kuji::BonusManager* registry() const { return game()->bonusManager.Get(); }

    // The stored level, then a fresh entry to the home screen (a state written twice runs once).
    void EnterHomeAt(int level) {
        data()->SetInt(kuji::DataManager::LEVEL, level);
        game()->setState(States::Lose);
        // The frame between the two states lets Lose take effect, so that the following Home
        // counts as a new entry.
        Frames(1);
        game()->setState(States::Home);
        Frames(2);
    }
    std::vector<engine::Button*> ShownTiles() const {
        std::vector<engine::Button*> shown;
        for (const auto& tile : panel()->Tiles())
            if (Shown(tile.Get())) shown.push_back(tile.Get());
        return shown;
    }
    // Leads from a slot of the offer, 0 or 1, to its tile: bonusIndexes holds the tile's position
    // in the full list. The result holds only until the next draw, so tests read the slot's bonus
    // before they go on.
    engine::Button* Slot(int slot) const {
        return panel()->Tiles()[static_cast<size_t>(panel()->bonusIndexes[static_cast<size_t>(slot)])].Get();
    }
    Bonus SlotBonus(int slot) const { return Slot(slot)->GetNode()->GetComponent<kuji::BonusActivation>()->bonus; }
    int Flags() const {
        int count = 0;
        for (bool flag : registry()->_bonusList) count += flag ? 1 : 0;
        return count;
    }
    // Presses the tile and then ends the advertisement, watched to the end or not. A failed
    // assertion leaves only this helper, and the test that called it goes on.
    void TakeSlot(int slot, bool watched = true) {
        ASSERT_TRUE(Click(Slot(slot)));
        FinishRewarded(watched);
    }
    void PlayFromPanel() {
        ASSERT_TRUE(Shown(panel()->bPlay.Get()));
        ASSERT_TRUE(Click(panel()->bPlay.Get()));
        Frames(1);
        ASSERT_EQ(game()->state(), States::Playing);
    }
    void LoseAndGoHome() {
        game()->setState(States::Lose);
        Frames(1);
        game()->setState(States::Home);
        Frames(2);
    }
};

TEST_F(BonusOffer, TheFirstLevelOffersNothingAndPlaysAtOnce) {
    // The default level is the first one: the home screen shows its own play button at once and no
    // bonus may be switched on.
    EnterHomeAt(kuji::DataManager::DEFAULT_LEVEL);
    EXPECT_FALSE(Shown(panel()));
    EXPECT_TRUE(Shown(home()->bPlay.Get()));
    EXPECT_EQ(Flags(), 0);
}

TEST_F(BonusOffer, LaterLevelsOfferTwoDifferentTilesAndNoThanksFadesInAfterAMoment) {
    // The draw is random, so it is repeated over levels 2 to 21 to give a double pick the chance
    // to show.
    for (int round = 0; round < 20; ++round) {
        EnterHomeAt(2 + round);
        ASSERT_TRUE(Shown(panel()));
        EXPECT_FALSE(Shown(home()->bPlay.Get())) << "the offer stands before the level";
        std::vector<engine::Button*> shown = ShownTiles();
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_NE(panel()->bonusIndexes[0], panel()->bonusIndexes[1]);
    }
    EXPECT_FALSE(Shown(panel()->bNo.Get()));
    // The times run from the last entry: still hidden after 1 s, shown by 1.6 s. Other tests wait
    // 1.6 s before they press this button.
    RunFor(1.0f);
    EXPECT_FALSE(Shown(panel()->bNo.Get()));
    RunFor(0.6f);
    EXPECT_TRUE(Shown(panel()->bNo.Get()));
}

TEST_F(BonusOffer, ABonusTheLevelExcludesIsNeverOffered) {
    // Excludes eight of the ten bonuses, which leaves just enough for two different tiles. Each
    // draw must then give exactly Moskito and Chains, in either order, which is why a set is
    // compared.
    game()->map->excludedBonus = {Bonus::Meteor, Bonus::IceBall, Bonus::Dog, Bonus::Bear,
                                  Bonus::Gift,   Bonus::EdoTensei, Bonus::TnTurkey, Bonus::MonkeyGang};
    for (int round = 0; round < 20; ++round) {
        // The panel is reset and activated directly, which draws anew without a round trip through
        // the game states.
        panel()->Reset();
        panel()->Activate();
        std::set<Bonus> offered{SlotBonus(0), SlotBonus(1)};
        EXPECT_EQ(offered, (std::set<Bonus>{Bonus::Moskito, Bonus::Chains}));
    }
}

TEST_F(BonusOffer, AnEmptyDrawReturnsTheFirstTileEvenWithNoWeight) {
    EnterHomeAt(2);
    // With every weight at 0 no tile can be favoured, and the choice must still be a valid index:
    // the first.
    for (const auto& info : panel()->_bonusInfos) info->chance = 0;
    EXPECT_EQ(panel()->SelectIndex(), 0);
}

TEST_F(BonusOffer, TakingABonusMarksTheTileAndItIsDeliveredAtLevelStart) {
    EnterHomeAt(2);
    Bonus taken = SlotBonus(0);
    Frames(1);
    ASSERT_TRUE(Slot(0)->IsInteractable()) << "a rewarded advertisement is ready";
    TakeSlot(0);
    EXPECT_TRUE(registry()->GetBonus(taken));
    auto* info = Slot(0)->GetNode()->GetComponent<kuji::BonusActivation>();
    // A taken tile is tinted pure green and its marker is switched on.
    EXPECT_EQ(info->_image->color, (engine::Color{0.0f, 1.0f, 0.0f, 1.0f}));
    EXPECT_TRUE(info->active->ActiveSelf());
    EXPECT_FALSE(Shown(panel()->bNo.Get()));
    // Longer than the 1.6 s by which the button would otherwise have appeared.
    RunFor(2.0f);
    EXPECT_FALSE(Shown(panel()->bNo.Get())) << "taking a bonus cancels the fade-in of no thanks";
    PlayFromPanel();
    kuji::MenuGame* menu = game()->menuGame.Get();
    // Only these five bonuses are looked up by a button in the level. If the draw gave another
    // one, none of the five may show, so the test holds for any draw.
    const std::pair<Bonus, engine::Button*> skillButtons[] = {
        {Bonus::Meteor, menu->bMeteor.Get()}, {Bonus::IceBall, menu->bIceBall.Get()},
        {Bonus::Gift, menu->bGift.Get()},     {Bonus::EdoTensei, menu->bEdoTensei.Get()},
        {Bonus::Chains, menu->bChains.Get()}};
    for (const auto& [bonus, button] : skillButtons) {
        SCOPED_TRACE(kuji::BonusManager::Name(bonus));
        EXPECT_EQ(Shown(button), bonus == taken);
    }
}

TEST_F(BonusOffer, NoTileCanBePressedWithoutARewardedAdvertisementReady) {
    // Set before the home screen is entered, so the offer is built with no advertisement to show.
    AdsManager::SetProviderMode(AdsManager::ProviderMode::None);
    EnterHomeAt(2);
    Frames(2);
    std::vector<engine::Button*> shown = ShownTiles();
    ASSERT_FALSE(shown.empty()) << "the offer shows its tiles without an advertisement ready";
    for (engine::Button* tile : shown) EXPECT_FALSE(tile->IsInteractable());
}

TEST_F(BonusOffer, AnAdvertisementClosedEarlyGivesNothingAndTheOfferStays) {
    EnterHomeAt(2);
    TakeSlot(0, false);
    EXPECT_EQ(Flags(), 0);
    EXPECT_EQ(ShownTiles().size(), 2u);
    // The panel's own play button belongs to a taken bonus, so it must stay hidden after an
    // advertisement that was not watched to the end.
    EXPECT_FALSE(Shown(panel()->bPlay.Get()));
}

TEST_F(BonusOffer, BothOfferedBonusesCanBeTaken) {
    EnterHomeAt(2);
    Bonus first = SlotBonus(0);
    Bonus second = SlotBonus(1);
    TakeSlot(0);
    TakeSlot(1);
    EXPECT_TRUE(registry()->GetBonus(first));
    EXPECT_TRUE(registry()->GetBonus(second));
    EXPECT_EQ(Flags(), 2);
}

// Taken, carried over one more play, then cleared and offered anew, whatever the plays' results.
TEST_F(BonusOffer, ATakenBonusLastsTwoPlays) {
    EnterHomeAt(2);
    Bonus taken = SlotBonus(0);
    TakeSlot(0);
    PlayFromPanel();
    LoseAndGoHome();
    EXPECT_FALSE(Shown(panel())) << "no offer while the bonus is carried";
    // While a bonus is carried the home screen's own play button is back, and the second play is
    // started from there and not from the panel.
    EXPECT_TRUE(Shown(home()->bPlay.Get()));
    EXPECT_TRUE(registry()->GetBonus(taken));
    ASSERT_TRUE(Click(home()->bPlay.Get()));
    Frames(1);
    ASSERT_EQ(game()->state(), States::Playing);
    // The end of the second play uses up the bonus, so this return home clears the flag and draws
    // a new offer.
    LoseAndGoHome();
    EXPECT_TRUE(Shown(panel())) << "offered anew";
    EXPECT_EQ(Flags(), 0);
}

TEST_F(BonusOffer, DecliningStartsTheLevelBehindAnInterstitialWithNoBonus) {
    EnterHomeAt(2);
    // Waits for the no-thanks button to appear, since it cannot be clicked before.
    RunFor(1.6f);
    ASSERT_TRUE(Click(panel()->bNo.Get()));
    Frames(1);
    EXPECT_EQ(game()->state(), States::Playing);
    EXPECT_EQ(Flags(), 0);
}

TEST_F(BonusOffer, ABonusWonInTheChestJoinsAtLevelStartAndIsCarriedOver) {
    EnterHomeAt(2);
    chest()->click = 1;
    // OnGift returns the action to run when the gift is taken, and the trailing parentheses run it
    // at once. The bonus is only noted by this and reaches the registry when the level starts.
    chest()->OnGift(false, 0, Bonus::Bear, nullptr)();
    EXPECT_FALSE(registry()->GetBonus(Bonus::Bear)) << "not before the level starts";
    RunFor(1.6f);
    ASSERT_TRUE(Click(panel()->bNo.Get()));
    Frames(1);
    ASSERT_EQ(game()->state(), States::Playing);
    EXPECT_TRUE(registry()->GetBonus(Bonus::Bear));
    // Even though the offer itself was declined, the chest's bonus marks the panel as holding one,
    // which is why the next return home shows no offer.
    EXPECT_TRUE(panel()->_bonusActive);
    LoseAndGoHome();
    EXPECT_FALSE(Shown(panel()));
    EXPECT_TRUE(registry()->GetBonus(Bonus::Bear));
}

TEST_F(BonusOffer, TheChestShowsEachBonusWithItsOfferTilesIcon) {
    kuji::ChestBonuses source;
    std::vector<kuji::ChestBonuses::Tile> tiles = source.CollectTiles();
    ASSERT_EQ(tiles.size(), 10u);
    std::set<Bonus> bonuses;
    for (const auto& tile : tiles) {
        bonuses.insert(tile.bonus);
        EXPECT_EQ(tile.sprite, std::string("Pictures/Bonus/") + kuji::BonusManager::Name(tile.bonus));
    }
    // Ten tiles with ten different bonuses: together with the count above this rules out a tile
    // that repeats another one's bonus.
    EXPECT_EQ(bonuses.size(), 10u) << "every bonus from Meteor to Chains has a tile";
}

}  // namespace
}  // namespace menus
