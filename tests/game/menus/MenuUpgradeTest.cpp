// The skill upgrade screen on the shipped scene: which rows it lists, what each level entry
// shows, buying with coins or for a rewarded advertisement, and the long list's drag.
#include "MenusScene.h"
#include "engine/tween/Tweening.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "game/menus/CoinDisplay.h"
#include "game/menus/UISkillLevel.h"
#include "game/menus/UISkillUpgrade.h"

namespace menus {
namespace {

using kuji::UISkillLevel;
using kuji::UISkillUpgrade;

// Checks the upgrade screen against the skill records and the stored levels. Row i on screen is
// read beside record i, an order the listing test pins, and each row holds entries for levels 0 to
// 2. Rows are built when the screen opens, so tests store the player's level and skill levels
// first. A tap on a buy button pays with coins if they suffice and otherwise leads to a rewarded
// advertisement; an interstitial may delay the payment until it closes. The last fixture drags the
// list with injected pointer input.
class UpgradeScreen : public MenusScene {
protected:
    std::vector<UISkillUpgrade*> Rows() const { return upgrade()->Rows(); }
    // Looks the row up afresh each time, because every visit rebuilds the rows and a pointer kept
    // from an earlier visit would be stale. Past the end it gives null.
    UISkillUpgrade* Row(size_t index) const {
        auto rows = Rows();
        return index < rows.size() ? rows[index] : nullptr;
    }
    // Does not check for a missing row, so the row must be listed at the player's current level.
    UISkillLevel* Entry(size_t row, int level) const { return Row(row)->Level(level); }
    const kuji::SkillDatas& Record(size_t row) const { return upgradesManager()->skillsDatas[row].element; }
    std::string Skill(size_t row) const { return upgradesManager()->skillsDatas[row].name; }
    // Indexed by the level being bought, not the one held: index 1 is what going from level 0 to
    // level 1 costs.
    int Price(size_t row, int level) const { return Record(row).prices[static_cast<size_t>(level)]; }
    int StoredLevel(size_t row) const { return data()->GetSkillLevel(Skill(row)); }
    bool Buyable(size_t row, int level) const { return Shown(Entry(row, level)->bBuy.Get()); }
    // Despite the field's name, this picture marks a level the player has: it shows on each entry
    // up to the stored level.
    bool Owned(size_t row, int level) const { return Shown(Entry(row, level)->iLock.Get()); }
    std::string CounterText() const { return upgrade()->coinDisplay->tCoin->GetText(); }
};

// The player's stored level and the number of rows it should list.
struct ListingCase {
    int level;
    size_t rows;
};

class UpgradeListing : public UpgradeScreen, public ::testing::WithParamInterface<ListingCase> {};

TEST_P(UpgradeListing, ListsTheFirstSixSkillsUpToLevelSixAndAllOfThemAfter) {
    // Stored before the screen opens, since the list is put together on the visit.
    data()->SetInt(kuji::DataManager::LEVEL, GetParam().level);
    OpenUpgrade();
    auto rows = Rows();
    ASSERT_EQ(rows.size(), GetParam().rows);
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i]->_skill, Skill(i)) << "in the order of the skill records";
        // Counted from 0, so rows 1, 3 and 5 have it. The image component is switched off on the
        // others, while its node may stay active.
        EXPECT_EQ(rows[i]->iBg->Enabled(), i % 2 == 1) << "every second row has a background";
    }
}

// Levels 6 and 7 lie on either side of the switch from the short list to the full one. The 23 is
// tied to the shipped skill records and changes with them.
INSTANTIATE_TEST_SUITE_P(Levels, UpgradeListing,
                         ::testing::Values(ListingCase{1, 6}, ListingCase{6, 6}, ListingCase{7, 23}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

// The strings hold one character per level entry and are read at positions 0 to 2, so each needs
// at least three.
struct EntryCase {
    int stored;
    const char* owned;    // per entry: 'x' owned, '.' not
    const char* buyable;  // per entry: 'x' its buy button shows
};
void PrintTo(const EntryCase& c, std::ostream* out) { *out << "stored " << c.stored << ", owned " << c.owned; }

class UpgradeEntries : public UpgradeScreen, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(UpgradeEntries, OwnedLevelsAreCheckedAndOnlyTheNextOneIsForSale) {
    const EntryCase& c = GetParam();
    data()->SetSkillLevel(Skill(0), c.stored);
    OpenUpgrade();
    ASSERT_EQ(Row(0)->_levels.size(), 3u);
    for (int level = 0; level < 3; ++level) {
        SCOPED_TRACE(level);
        UISkillLevel* entry = Entry(0, level);
        // With level 1 stored, "xx." means entries 0 and 1 are owned, and "..x" puts entry 2 on
        // sale. With level 2 stored no entry is left to buy.
        EXPECT_EQ(Owned(0, level), c.owned[level] == 'x');
        EXPECT_EQ(Buyable(0, level), c.buyable[level] == 'x');
        EXPECT_EQ(Shown(entry->iBuy.Get()), c.buyable[level] == 'x') << "the highlight goes with the button";
        EXPECT_EQ(entry->iSkill->sprite, Record(0).sprites[static_cast<size_t>(level)]);
        EXPECT_EQ(entry->tPrice->GetText(), std::to_string(Price(0, level)));
        if (c.buyable[level] == 'x') {
            // Only the running tween is checked here. Whether the badge can be seen depends on the
            // coins, which has its own test below.
            EXPECT_TRUE(engine::tween::IsTweening(entry->iReward->GetNode())) << "the badge of the next level pulses";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(StoredLevels, UpgradeEntries,
                         ::testing::Values(EntryCase{0, "x..", ".x."}, EntryCase{1, "xx.", "..x"},
                                           EntryCase{2, "xxx", "..."}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.stored); });

// `upgraded` and `charged` are separate because a watched advertisement grants the level without
// taking coins.
struct BuyCase {
    const char* name;
    int coinsOverPrice;
    bool watchAd;  // only when the coins fall short
    bool upgraded;
    bool charged;
};
void PrintTo(const BuyCase& c, std::ostream* out) { *out << c.name; }

class UpgradeBuy : public UpgradeScreen, public ::testing::WithParamInterface<BuyCase> {};

TEST_P(UpgradeBuy, PaysWithCoinsWhenTheyReachThePriceAndWithAnAdvertisementOtherwise) {
    const BuyCase& c = GetParam();
    // Relative to the price, so the limit is still tested exactly if the shipped prices change.
    const int coins = Price(0, 1) + c.coinsOverPrice;
    data()->SetCoins(coins);
    OpenUpgrade();
    ASSERT_TRUE(Click(Entry(0, 1)->bBuy.Get()));
    // Only a purchase that falls short brings up a rewarded advertisement, and FinishRewarded
    // fails if none is showing, so it must not run for the paid cases.
    if (c.coinsOverPrice < 0) FinishRewarded(c.watchAd);
    Frames(1);
    EXPECT_EQ(StoredLevel(0), c.upgraded ? 1 : 0);
    // Watching leaves the coins as they were even though the level goes up; only the paid cases
    // lose the price.
    EXPECT_EQ(Coins(), c.charged ? coins - Price(0, 1) : coins);
    EXPECT_EQ(CounterText(), std::to_string(Coins()));
    EXPECT_EQ(Owned(0, 1), c.upgraded);
    EXPECT_EQ(Buyable(0, 1), !c.upgraded);
    EXPECT_EQ(Buyable(0, 2), c.upgraded) << "the following level goes on sale";
    if (c.upgraded) {
        EXPECT_TRUE(engine::tween::IsTweening(Entry(0, 2)->iReward->GetNode()));
    }
    EXPECT_EQ(StoredLevel(1), 0) << "other skills keep their level";
}

INSTANTIATE_TEST_SUITE_P(
    Coins, UpgradeBuy,
    ::testing::Values(BuyCase{"ShortAndWatched", -1, true, true, false},
                      BuyCase{"ShortAndClosedEarly", -1, false, false, false},
                      BuyCase{"Exact", 0, false, true, true}, BuyCase{"More", 50, false, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UpgradeScreen, BuyingTheLastLevelStoresItAndLeavesNothingForSale) {
    // Enough for both purchases, so neither turns into an advertisement.
    data()->SetCoins(1000);
    OpenUpgrade();
    ASSERT_TRUE(Click(Entry(0, 1)->bBuy.Get()));
    // Works only because the frame stepped inside the first Click has already put level 2 on sale.
    ASSERT_TRUE(Click(Entry(0, 2)->bBuy.Get()));
    Frames(1);
    EXPECT_EQ(StoredLevel(0), 2);
    EXPECT_EQ(Coins(), 1000 - Price(0, 1) - Price(0, 2));
    for (int level = 0; level < 3; ++level) {
        EXPECT_TRUE(Owned(0, level));
        EXPECT_FALSE(Buyable(0, level));
    }
}

TEST_F(UpgradeScreen, TheAdvertisementBadgeAndTheDimmedPriceFollowTheCoinsEveryFrame) {
    // One coin short, the closest miss, so adding a single coin below must flip both the badge and
    // the price.
    data()->SetCoins(Price(0, 1) - 1);
    OpenUpgrade();
    Frames(1);
    UISkillLevel* next = Entry(0, 1);
    EXPECT_TRUE(Shown(next->iReward.Get()));
    EXPECT_FLOAT_EQ(next->tPrice->Alpha(), 0.5f);
    for (int level : {0, 2}) EXPECT_FALSE(Shown(Entry(0, level)->iReward.Get())) << "only the level for sale";
    // Changes the stored coins behind the open screen; the entry has to pick this up on the next
    // frame without a tap or a reopening.
    data()->SetCoins(Price(0, 1));
    Frames(1);
    EXPECT_FALSE(Shown(next->iReward.Get()));
    EXPECT_FLOAT_EQ(next->tPrice->Alpha(), 1.0f);
    // A later skill with its dearer price is still short.
    EXPECT_TRUE(Shown(Entry(1, 1)->iReward.Get()) == (Coins() < Price(1, 1)));
}

TEST_F(UpgradeScreen, RowsAreRebuiltOnEveryVisitSoOneTapBuysOnce) {
    data()->SetCoins(1000);
    OpenUpgrade();
    ASSERT_TRUE(Click(upgrade()->bBack.Get()));
    OpenUpgrade();
    Frames(1);
    // Six is one visit's worth at this level; rows left over from the first visit would make it
    // twelve.
    EXPECT_EQ(upgrade()->content->ChildCount(), 6u) << "the old rows are gone";
    ASSERT_TRUE(Click(Entry(0, 1)->bBuy.Get()));
    Frames(1);
    // A button wired up twice would take the price twice, so the exact remainder shows that one
    // tap reached one handler.
    EXPECT_EQ(Coins(), 1000 - Price(0, 1));
    EXPECT_EQ(StoredLevel(0), 1);
}

TEST_F(UpgradeScreen, CoinsArePaidOnlyWhenTheInterstitialCloses) {
    RunFor(21.0f);  // past the interstitials' cool-down
    data()->SetCoins(500);
    OpenUpgrade();  // the first request of the run only arms the interstitials
    // The false argument stops Click from sitting through and closing the interstitial, so the
    // state behind it can be examined.
    ASSERT_TRUE(Click(Entry(0, 1)->bBuy.Get(), false));
    ASSERT_TRUE(ads()->IsShowing());
    EXPECT_EQ(Coins(), 500);
    EXPECT_EQ(StoredLevel(0), 0);
    // Lets the interstitial run its full time first; coins and level must change through the close
    // that follows.
    RunFor(ads()->interstitialDuration + 0.1f);
    ads()->Close();
    Frames(1);
    EXPECT_EQ(Coins(), 500 - Price(0, 1));
    EXPECT_EQ(StoredLevel(0), 1);
}

TEST_F(UpgradeScreen, LeavingHidesTheScreenAndRecountsTheHomeUpgradeBadge) {
    // Exactly one purchase: the badge has something to count now, and buying leaves 0 coins and
    // nothing to count.
    data()->SetCoins(Price(0, 1));
    home()->UpdateUpgradeBubble();
    ASSERT_TRUE(Shown(home()->iBubble.Get()));
    OpenUpgrade();
    ASSERT_TRUE(Click(Entry(0, 1)->bBuy.Get()));
    ASSERT_EQ(Coins(), 0);
    ASSERT_TRUE(Click(upgrade()->bBack.Get()));
    EXPECT_FALSE(upgrade()->GetNode()->ActiveSelf());
    EXPECT_FALSE(Shown(home()->iBubble.Get())) << "nothing is affordable any more";
}

// ---- the long list -------------------------------------------------------------------------

class UpgradeDrag : public UpgradeScreen {
protected:
    // Content height in canvas units, not pixels. It grows as the list is dragged upwards, which
    // brings later rows into view.
    float ContentY() const { return upgrade()->content->GetComponent<engine::UiRect>()->anchoredPosition.y; }
    // A drag of `pixels` upwards (negative: downwards), in steps, from `from`.
    void Drag(engine::Vec2 from, float pixels) {
        // The press gets a frame of its own, so it is handled before the pointer starts to move.
        engine::Input::InjectPointerDown(from);
        Frames(1);
        const int steps = 8;
        for (int i = 1; i <= steps; ++i) {
            // Each position is worked out from the start, not added to the previous one, so the
            // last step lands on the full distance. 200 pixels move 25 per frame.
            engine::Input::InjectPointerMove(from + engine::Vec2{0.0f, pixels * i / steps});
            Frames(1);
        }
        engine::Input::InjectPointerUp(from + engine::Vec2{0.0f, pixels});
        Frames(1);
    }
    engine::Vec2 ScreenCentre() const { return engine::Screen::Size() * 0.5f; }
};

TEST_F(UpgradeDrag, AListTallerThanItsAreaFollowsTheDragWithinItsEnds) {
    data()->SetInt(kuji::DataManager::LEVEL, 7);
    OpenUpgrade();
    const float base = ContentY();
    const float max = upgrade()->MaxScroll();
    ASSERT_GT(max, 0.0f) << "23 rows do not fit";
    // 200 pixels at 0.5 pixels per unit are 400 units of content movement.
    const float pixelsPerUnit = 0.5f;  // the fixture's half-size screen
    Drag(ScreenCentre(), 200.0f);
    EXPECT_NEAR(ContentY() - base, 200.0f / pixelsPerUnit, 1.0f);
    Drag(ScreenCentre(), 20000.0f);
    EXPECT_FLOAT_EQ(ContentY() - base, max) << "stops at the last row";
    // Twice the upward distance, which is still far more than the way back from the last row, so
    // the stop at the top is really reached.
    Drag(ScreenCentre(), -40000.0f);
    EXPECT_FLOAT_EQ(ContentY(), base) << "and at the first";
    // Leaving and coming back starts at the top again.
    Drag(ScreenCentre(), 300.0f);
    ASSERT_TRUE(Click(upgrade()->bBack.Get()));
    OpenUpgrade();
    EXPECT_FLOAT_EQ(ContentY(), base);
}

TEST_F(UpgradeDrag, ADragThatEndsOnABuyButtonDoesNotBuy) {
    data()->SetInt(kuji::DataManager::LEVEL, 7);
    data()->SetCoins(1000);
    OpenUpgrade();
    // The list moves with the pointer: 100 pixels shift it by 200 units, which are 100 pixels
    // again. The button therefore stays under the pointer, and press and release both fall on it.
    engine::Vec2 onButton = Entry(3, 1)->bBuy->GetNode()->GetComponent<engine::UiRect>()->ScreenCenter();
    Drag(onButton, 100.0f);
    // Proves that the gesture scrolled; without this the test would also pass if the drag had done
    // nothing.
    EXPECT_GT(upgrade()->ScrollOffset(), 0.0f);
    EXPECT_EQ(Coins(), 1000);
    EXPECT_EQ(StoredLevel(3), 0);
}

TEST_F(UpgradeDrag, AListThatFitsDoesNotMove) {
    // At the starting level only the six-row list is shown.
    OpenUpgrade();
    const float base = ContentY();
    // With a range of zero, the first and last positions coincide and any drag is held at the
    // start.
    EXPECT_FLOAT_EQ(upgrade()->MaxScroll(), 0.0f);
    Drag(ScreenCentre(), 300.0f);
    EXPECT_FLOAT_EQ(ContentY(), base);
}

}  // namespace
}  // namespace menus
