// The reward chest on the shipped scene: when it opens, what each opening gives and shows, the
// advertisement rule for every opening after the first, leaving, and the won bonuses.
#include <memory>

#include "MenusScene.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/menus/ChestBonuses.h"
#include "game/menus/MenuText.h"
#include "game/menus/UIScroll.h"
#include "game/services/SoundManager.h"

namespace menus {
namespace {

using kuji::MenuChest;
using Bonus = kuji::BonusManager::Bonus;
using Vandrel::GameUtils::AdsManager;

// About 0.404, the label's alpha until leaving becomes the plain choice. It is compared with a
// tolerance because the stored value may come from a different division.
constexpr float kFaint = 103.0f / 255.0f;

// Replaces the real bonus source with two fixed tiles whose tints differ from white and from each
// other, so a wrong or left-over tint on a gift icon shows up in a comparison.
class RecordingBonuses : public kuji::ChestBonuses {
public:
    std::vector<Tile> CollectTiles() const override {
        return {{Bonus::Meteor, "Pictures/Bonus/Meteor", {1.0f, 0.5f, 0.25f, 1.0f}},
                {Bonus::Dog, "Pictures/Bonus/Dog", {0.25f, 0.5f, 1.0f, 1.0f}}};
    }
    // Appends in call order and keeps duplicates, which lets a test check the order of the
    // hand-over as well as its content.
    void HandOver(Bonus bonus) override { handed.push_back(bonus); }
    std::vector<Bonus> handed;
};

// The helpers go through chest() on each call instead of caching pointers, so they stay usable
// when a test opens the chest several times.
class Chest : public MenusScene {
protected:
    MenuChest::Scroll& ScrollAt(size_t i) const { return chest()->scrolls[i]; }
    kuji::UIScroll* Widget(size_t i) const { return ScrollAt(i).Widget(); }
    engine::Button* Tap(size_t i) const { return ScrollAt(i).button.Get(); }
    engine::Text* NextLabel() const {
        return chest()->bNext->GetNode()->GetComponentInChildren<engine::Text>(true);
    }
    float NextBackgroundAlpha() const { return chest()->bNext->GetNode()->GetComponent<engine::Image>()->Alpha(); }
    // Child 0 of the button is its free look and child 1 its advertisement look. ActiveSelf
    // ignores the parents, so both can be read while the button itself is hidden. Reordering these
    // children in the scene breaks both helpers.
    bool FreeFace(size_t i) const { return Tap(i)->GetNode()->Child(0)->ActiveSelf(); }
    bool AdFace(size_t i) const { return Tap(i)->GetNode()->Child(1)->ActiveSelf(); }
    // Counts distinct bonuses waiting, not wins: winning a bonus whose flag is already set leaves
    // the result unchanged.
    int BonusFlags() const {
        int count = 0;
        for (bool flag : chest()->_bonusList) count += flag ? 1 : 0;
        return count;
    }
    // Leaves the chest no skin to offer. It runs before OpenChest, because the offer is already
    // settled once the chest is open.
    void UnlockEverySkin() {
        for (const auto& c : catalogue()->characters) data()->UnlockCharacter(c->label);
    }
    // Taps scroll `i` (watching the advertisement when one is asked) and plays the opening out.
    void Open(size_t i) {
        // A failed ASSERT in this helper leaves the helper only; the calling test goes on.
        ASSERT_TRUE(Click(Tap(i)));
        // The free opening brings up no advertisement, so this step is skipped for it. Later
        // openings wait here until the reward is reported.
        if (ads()->IsRewardedShowing()) FinishRewarded(true);
        // The extra 0.2 s carries the run past the end of the unrolling, when the remaining
        // buttons are back and the next tap can land.
        RunFor(kuji::UIScroll::END_TIME + 0.2f);
    }
};

// ---- when it opens ---------------------------------------------------------------------------

struct CadenceCase {
    // The level stored once the win has been counted, not the level that was played.
    int levelAfterWin;
    bool chest;
};

class ChestCadence : public Chest, public ::testing::WithParamInterface<CadenceCase> {};

// The stored level decides: 3 and 6 divide by LVL_RATE and lead to the chest, 2 and 4 do not and
// lead straight home. The win screen closes either way, and the state stays at Win for as long as
// the chest is up.
TEST_P(ChestCadence, OpensAfterAWinThatReachesAMultipleOfThree) {
    EXPECT_EQ(MenuChest::LVL_RATE, 3) << "set when the chest is created with the scene";
    WinAndNext(GetParam().levelAfterWin);
    EXPECT_EQ(data()->GetLevel(), GetParam().levelAfterWin);
    EXPECT_EQ(chest()->GetNode()->ActiveSelf(), GetParam().chest);
    EXPECT_FALSE(game()->menuWin->GetNode()->ActiveSelf());
    EXPECT_EQ(game()->state(), GetParam().chest ? kuji::Game::States::Win : kuji::Game::States::Home);
}

// 2 and 4 sit on either side of the first multiple and catch a count that is off by one; 6 shows
// that the chest comes back.
INSTANTIATE_TEST_SUITE_P(Levels, ChestCadence,
                         ::testing::Values(CadenceCase{2, false}, CadenceCase{3, true}, CadenceCase{4, false},
                                           CadenceCase{6, true}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.levelAfterWin); });

TEST_F(Chest, ShowingItClearsTheLevelAndPutsItsSceneryBehindRolledScrolls) {
    // Both refs are taken before the chest opens. They turn false when their object is destroyed,
    // which a raw pointer could not tell.
    engine::Ref<kuji::Map> map = game()->map.Get();
    engine::Ref<engine::Node> leftover = engine.GetScene().CreateNode("Leftover", game()->trash.Get());
    OpenChest();
    Frames(1);
    EXPECT_FALSE(map) << "the level map is destroyed";
    EXPECT_FALSE(leftover) << "and what the level left in trash";
    ASSERT_EQ(game()->trash->ChildCount(), 1u);
    EXPECT_EQ(game()->trash->Child(0)->Name(), chest()->_background->Name());
    engine::Node* model = rig()->GetCharacter()->GetNode();
    // The body is found by its position among the model's children, so this index has to follow
    // any change in the order of the character's parts.
    EXPECT_FALSE(model->Child(3)->ActiveSelf()) << "the ninja's body is hidden";
    EXPECT_EQ(model->LocalPosition(), engine::Vec3{0.0f});
    EXPECT_EQ(model->LocalEulerAngles(), engine::Vec3{0.0f});
    ASSERT_EQ(chest()->scrolls.size(), 3u);
    for (size_t i = 0; i < chest()->scrolls.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(Widget(i)->GetNode()->ActiveSelf());
        EXPECT_FALSE(Widget(i)->isUnlocked());
        EXPECT_FALSE(Widget(i)->tGift->GetNode()->ActiveSelf());
        EXPECT_TRUE(Shown(Tap(i)));
        EXPECT_TRUE(FreeFace(i));
        EXPECT_FALSE(AdFace(i));
    }
    EXPECT_EQ(chest()->click, 0);
    // Leaving is possible at once, under a faint label.
    EXPECT_TRUE(Shown(chest()->bNext.Get()));
    EXPECT_EQ(NextLabel()->GetText(), kuji::MenuText::Get("NO_THANKS"));
    // Label and background fade separately: the text is faint while the picture behind it is fully
    // transparent.
    EXPECT_NEAR(NextLabel()->Alpha(), kFaint, 1e-6f);
    EXPECT_FLOAT_EQ(NextBackgroundAlpha(), 0.0f);
    EXPECT_EQ(chest()->iPreview->sprite, chest()->_skin->sprite) << "the preview is the skin on offer";
}

// ---- the openings --------------------------------------------------------------------------

class FirstOpening : public Chest, public ::testing::WithParamInterface<size_t> {};

TEST_P(FirstOpening, IsFreeAndGivesFifteenToTwentyFourCoinsWhicheverScrollIsTapped) {
    const size_t tapped = GetParam();
    OpenChest();
    const int before = Coins();
    // The coin count is read before this tap, so the difference taken later holds this opening's
    // gain alone.
    ASSERT_TRUE(Click(Tap(tapped)));
    EXPECT_FALSE(ads()->IsShowing()) << "the first opening is free";
    for (size_t i = 0; i < 3; ++i) EXPECT_FALSE(Shown(Tap(i))) << "no tap while a scroll unrolls";
    EXPECT_FALSE(Shown(chest()->bNext.Get()));
    engine::Image* gift = Widget(tapped)->iGift.Get();
    engine::Text* count = Widget(tapped)->tGift.Get();
    // The picture is set as soon as the scroll is tapped; the count and the coins come later in
    // the unrolling.
    EXPECT_EQ(gift->sprite, chest()->sCoin);
    EXPECT_FLOAT_EQ(gift->GetNode()->LocalScale().x, 0.5f);
    // Checkpoints after the tap: at 1.3 s there is no count and no coins, at 1.6 s the count is
    // up, at 1.9 s the coins are in, and at 3.5 s the buttons are back.
    RunFor(1.3f);
    EXPECT_FALSE(count->GetNode()->ActiveSelf()) << "the count shows 1.5 s in";
    EXPECT_EQ(Coins(), before) << "granted once the paper is unrolled";
    RunFor(0.3f);
    EXPECT_TRUE(count->GetNode()->ActiveSelf());
    RunFor(0.3f);
    const int won = Coins() - before;
    EXPECT_GE(won, 15);
    EXPECT_LE(won, 24);
    // The text must match what was really added, so the amount shown and the amount granted have
    // to come from the same draw.
    EXPECT_EQ(count->GetText(), "x" + std::to_string(won));
    EXPECT_EQ(chest()->click, 1);
    RunFor(1.6f);
    // After the opening: the others need an advertisement, the opened one is gone.
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Shown(Tap(i)), i != tapped);
        EXPECT_FALSE(FreeFace(i));
        // The look changes on all three buttons, including the hidden one of the opened scroll.
        EXPECT_TRUE(AdFace(i));
    }
    EXPECT_TRUE(Shown(chest()->bNext.Get()));
    EXPECT_EQ(NextLabel()->GetText(), kuji::MenuText::Get("NO_THANKS")) << "still faint after one opening";
}

INSTANTIATE_TEST_SUITE_P(Scrolls, FirstOpening, ::testing::Values(0u, 1u, 2u),
                         [](const auto& info) { return "Scroll" + std::to_string(info.param); });

TEST_F(Chest, TheThirdOpeningUnlocksExactlyThePreviewedSkin) {
    for (uint64_t run : {1u, 2u, 3u}) {
        SCOPED_TRACE(run);
        // Seeding comes before OpenChest so that draws made while the chest opens are repeatable
        // too, not just those of the openings.
        engine::Random::Seed(run);
        OpenChest();
        // Kept from before the openings, so the later checks compare with the skin as it was first
        // offered.
        engine::Ref<kuji::Character> offered = chest()->_skin.Get();
        ASSERT_TRUE(offered);
        ASSERT_EQ(chest()->iPreview->sprite, offered->sprite);
        // The scrolls are opened in the order 0, 2, 1, so the skin turns up in the middle one: the
        // prize follows the number of openings, not the position.
        Open(0);
        const int beforeSecond = Coins();
        const int flagsBefore = BonusFlags();
        Open(2);
        // The second opening: 50 to 74 coins, or one bonus.
        const int won = Coins() - beforeSecond;
        const bool bonus = BonusFlags() == flagsBefore + 1;
        // Exactly one of the two must hold. With 60 coins and no new flag it reads false != true
        // and passes; with neither coins nor a flag it reads false != false and fails.
        EXPECT_TRUE(bonus != (won != 0)) << "coins or a bonus";
        if (!bonus) {
            EXPECT_GE(won, 50);
            EXPECT_LE(won, 74);
        }
        // Still locked after two openings, which ties the unlock below to the third.
        EXPECT_FALSE(data()->IsUnlockCharacter(offered->label));
        Open(1);
        EXPECT_TRUE(data()->IsUnlockCharacter(offered->label));
        EXPECT_EQ(Widget(1)->iGift->sprite, offered->sprite);
        EXPECT_FALSE(Widget(1)->tGift->GetNode()->ActiveSelf());
        EXPECT_EQ(chest()->click, 3);
        for (size_t i = 0; i < 3; ++i) EXPECT_FALSE(Shown(Tap(i))) << "every scroll is open";
        EXPECT_EQ(NextLabel()->GetText(), kuji::MenuText::Get("NEXT"));
        EXPECT_EQ(NextLabel()->color, engine::Color::white);
        EXPECT_FLOAT_EQ(NextBackgroundAlpha(), 1.0f);
        ASSERT_TRUE(Click(chest()->bNext.Get()));
        ASSERT_EQ(game()->state(), kuji::Game::States::Home);
        // Locks the skin again by removing its stored key, so the next seed starts with the same
        // skins on offer.
        data()->DeleteKey(std::string(kuji::DataManager::CHARACTER) + offered->label);
    }
}

TEST_F(Chest, WithEverySkinUnlockedTheThirdOpeningGivesCoinsOrABonusAndThePreviewABonus) {
    UnlockEverySkin();
    for (uint64_t run : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(run);
        engine::Random::Seed(run);
        OpenChest();
        EXPECT_FALSE(chest()->_skin);
        EXPECT_FLOAT_EQ(chest()->iPreview->GetNode()->LocalScale().x, 0.75f);
        // rfind with position 0 can match at the start only, so this tests for the prefix.
        EXPECT_EQ(chest()->iPreview->sprite.rfind("Pictures/Bonus/", 0), 0u) << chest()->iPreview->sprite;
        Open(0);
        Open(1);
        // Taken after two openings, so that their coins and flags do not count towards the third.
        const int before = Coins();
        const int flagsBefore = BonusFlags();
        Open(2);
        const int won = Coins() - before;
        // An unchanged flag count is read as a coin prize, which for the third opening is 100 to
        // 149.
        if (BonusFlags() == flagsBefore) {
            EXPECT_GE(won, 100);
            EXPECT_LE(won, 149);
            EXPECT_EQ(Widget(2)->iGift->sprite, chest()->sCoin);
        } else {
            EXPECT_EQ(won, 0);
            EXPECT_EQ(Widget(2)->iGift->sprite.rfind("Pictures/Bonus/", 0), 0u);
            EXPECT_FLOAT_EQ(Widget(2)->iGift->GetNode()->LocalScale().x, 0.5f);
        }
        ASSERT_TRUE(Click(chest()->bNext.Get()));
        // Clears the flags so that a bonus won under one seed can raise the count again under the
        // next.
        chest()->_bonusList.fill(false);
    }
}

struct RefusalCase {
    const char* name;
    AdsManager::ProviderMode mode;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the case's name instead
// of its raw bytes.
void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

class RefusedAdvertisement : public Chest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusedAdvertisement, LeavesTheScrollClosedAndItsButtonShown) {
    OpenChest();
    // Uses up the free opening, so that the next tap has to ask for an advertisement.
    Open(0);
    const int coins = Coins();
    AdsManager::SetProviderMode(GetParam().mode);
    ASSERT_TRUE(Click(Tap(1)));
    // Closes the advertisement without a reward. When the provider brings nothing on screen there
    // is nothing to close, and the tap alone must leave the scroll as it was.
    if (ads()->IsRewardedShowing()) FinishRewarded(false);
    // Longer than the 1.9 s within which an opening has paid its coins, so one started by mistake
    // would show in the checks below.
    RunFor(2.0f);
    EXPECT_FALSE(Widget(1)->isUnlocked());
    EXPECT_TRUE(Shown(Tap(1)));
    EXPECT_TRUE(Shown(Tap(2)));
    EXPECT_TRUE(Shown(chest()->bNext.Get()));
    // The refused tap is not counted, so the next successful one still gives the second opening's
    // prize.
    EXPECT_EQ(chest()->click, 1);
    EXPECT_EQ(Coins(), coins);
}

INSTANTIATE_TEST_SUITE_P(Ads, RefusedAdvertisement,
                         ::testing::Values(RefusalCase{"ClosedEarly", AdsManager::ProviderMode::Ready},
                                           RefusalCase{"NoneLoaded", AdsManager::ProviderMode::None},
                                           RefusalCase{"FailsToShow", AdsManager::ProviderMode::Fail}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Chest, AnOpeningPlaysTheUnrollingScrollEffect) {
    OpenChest();
    // Drops earlier messages, so the log check below speaks for this tap alone.
    engine::Log::Clear();
    ASSERT_TRUE(Click(Tap(0)));
    auto* sound = kuji::VDBehaviour::vdManager()->soundManager.Get();
    EXPECT_EQ(sound->Channels().count("UnrollingScroll"), 1u);
    EXPECT_FALSE(engine::Log::Contains("[SOUNDMANAGER] EFFECT NOT FOUND UnrollingScroll"));
}

// ---- what an opening gives -----------------------------------------------------------------

struct GiftCase {
    const char* name;
    // How many scrolls were opened before this one; a value of 0 stands for the free opening.
    int opened;
    // The outcome of the draw between coins and a bonus. It has no effect on the first opening,
    // nor on the third while a skin is on offer.
    bool giveCoin;
    bool skin;
    MenuChest::Prize prize;
};
void PrintTo(const GiftCase& c, std::ostream* out) { *out << c.name; }

class ChestGift : public Chest, public ::testing::WithParamInterface<GiftCase> {};

// Calls the display step and the granting step directly with a fixed amount and bonus, so no
// random draw or animation is involved. Both steps read click and must agree with PrizeFor.
TEST_P(ChestGift, GrantsByTheNumberOfScrollsOpenedBeforeAndCountsTheOpening) {
    const GiftCase& c = GetParam();
    EXPECT_EQ(MenuChest::PrizeFor(c.opened, c.giveCoin, c.skin), c.prize);
    kuji::Character* skin = c.skin ? catalogue()->characters[2].Get() : nullptr;
    chest()->click = c.opened;
    // What the scroll shows.
    engine::Image* gift = Widget(0)->iGift.Get();
    // A marker picture: if the prize is Nothing, SetupGiftUi must leave it in place.
    gift->SetSprite("Pictures/Star");
    chest()->SetupGiftUi(0, c.giveCoin, 60, Bonus::Bear, skin);
    // Indexed by the prize's numeric value, so the entries must keep the enumerators' order:
    // Coins, Bonus, Skin, Nothing. The empty entry is not reached, since no case expects a skin
    // without offering one.
    const std::string shown[] = {chest()->sCoin, "Pictures/Bonus/Bear", skin ? skin->sprite : "", "Pictures/Star"};
    EXPECT_EQ(gift->sprite, shown[static_cast<int>(c.prize)]);
    if (c.prize == MenuChest::Prize::Coins) {
        EXPECT_EQ(Widget(0)->tGift->GetText(), "x60");
    }
    // What it gives.
    const int coins = Coins();
    // OnGift returns a callable and the last pair of parentheses runs it. Its arguments match
    // those given to SetupGiftUi, so what is shown and what is granted can be compared.
    chest()->OnGift(c.giveCoin, 60, Bonus::Bear, skin)();
    // An opening that gives nothing is counted as well: 3 becomes 4.
    EXPECT_EQ(chest()->click, c.opened + 1);
    EXPECT_EQ(Coins(), coins + (c.prize == MenuChest::Prize::Coins ? 60 : 0));
    EXPECT_EQ(chest()->_bonusList[static_cast<size_t>(Bonus::Bear)], c.prize == MenuChest::Prize::Bonus);
    EXPECT_EQ(BonusFlags(), c.prize == MenuChest::Prize::Bonus ? 1 : 0);
    EXPECT_EQ(data()->IsUnlockCharacter(catalogue()->characters[2]->label), c.prize == MenuChest::Prize::Skin);
}

using P = MenuChest::Prize;
// The first case has giveCoin false and still expects coins. The second opening passes over the
// skin although one is on offer, and the third takes it whatever giveCoin says.
INSTANTIATE_TEST_SUITE_P(
    Openings, ChestGift,
    ::testing::Values(GiftCase{"FirstIsCoins", 0, false, true, P::Coins},
                      GiftCase{"SecondCoins", 1, true, true, P::Coins},
                      GiftCase{"SecondBonus", 1, false, true, P::Bonus},
                      GiftCase{"ThirdSkinOverCoins", 2, true, true, P::Skin},
                      GiftCase{"ThirdSkinOverBonus", 2, false, true, P::Skin},
                      GiftCase{"ThirdCoinsWithoutSkin", 2, true, false, P::Coins},
                      GiftCase{"ThirdBonusWithoutSkin", 2, false, false, P::Bonus},
                      GiftCase{"FourthNothing", 3, true, true, P::Nothing},
                      GiftCase{"FifthNothing", 4, false, false, P::Nothing}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Chest, ABonusPrizeShowsItsOfferTilesIcon) {
    auto source = std::make_shared<RecordingBonuses>();
    chest()->SetBonusSource(source);
    OpenChest();
    chest()->click = 1;
    // One scroll opened before and giveCoin false select the bonus, so the icon takes both picture
    // and tint from the source's tile for Dog.
    chest()->SetupGiftUi(0, false, 60, Bonus::Dog, nullptr);
    engine::Image* gift = Widget(0)->iGift.Get();
    EXPECT_EQ(gift->sprite, "Pictures/Bonus/Dog");
    EXPECT_EQ(gift->color, (engine::Color{0.25f, 0.5f, 1.0f, 1.0f}));
    EXPECT_FLOAT_EQ(gift->GetNode()->LocalScale().x, 0.5f);
    EXPECT_FALSE(Widget(0)->tGift->GetNode()->ActiveSelf());
    // A coin prize on the same scroll later is not tinted by it.
    chest()->click = 0;
    // giveCoin is still false, but with click at 0 the prize is coins. The same image is reused,
    // so its colour has to be set back to white.
    chest()->SetupGiftUi(0, false, 20, Bonus::Dog, nullptr);
    EXPECT_EQ(gift->sprite, chest()->sCoin);
    EXPECT_EQ(gift->color, engine::Color::white);
}

// ---- leaving and coming back ---------------------------------------------------------------

TEST_F(Chest, LeavingGoesHomeAndHidesTheScrollsAndTheNextVisitStartsAfresh) {
    OpenChest();
    Open(1);
    ASSERT_TRUE(Click(chest()->bNext.Get()));
    EXPECT_EQ(game()->state(), kuji::Game::States::Home);
    EXPECT_FALSE(chest()->GetNode()->ActiveSelf());
    // ActiveInHierarchy takes the parents into account, so this holds whether a scroll is switched
    // off itself or through its screen.
    for (size_t i = 0; i < 3; ++i) EXPECT_FALSE(Widget(i)->GetNode()->ActiveInHierarchy());
    EXPECT_TRUE(game()->map) << "home builds a level again";
    EXPECT_TRUE(rig()->GetCharacter()->GetNode()->Child(3)->ActiveSelf()) << "with the ninja whole";
    OpenChest();
    EXPECT_EQ(chest()->click, 0);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(Widget(i)->isUnlocked());
        // The scroll has to be back at its base position, or a second visit would start from
        // wherever the last one left it.
        EXPECT_EQ(Widget(i)->GetNode()->LocalPosition(), Widget(i)->_basePos);
        EXPECT_TRUE(Shown(Tap(i)));
        EXPECT_TRUE(FreeFace(i));
    }
    ASSERT_TRUE(Click(Tap(2)));
    EXPECT_FALSE(ads()->IsShowing()) << "the first opening of every visit is free";
}

TEST_F(Chest, LeavingAtOnceGivesNothing) {
    OpenChest();
    const int coins = Coins();
    ASSERT_TRUE(Click(chest()->bNext.Get()));
    EXPECT_EQ(game()->state(), kuji::Game::States::Home);
    EXPECT_EQ(Coins(), coins);
    EXPECT_EQ(BonusFlags(), 0);
}

// ---- won bonuses -----------------------------------------------------------------------------

TEST_F(Chest, WonBonusesWaitForTheNextLevelStartAndAreHandedOverOnceEach) {
    auto source = std::make_shared<RecordingBonuses>();
    chest()->SetBonusSource(source);
    auto winBonus = [&](Bonus bonus) {
        // Set again for each win because running the callable adds one to click. Without it the
        // third win would start at 3 and give nothing.
        chest()->click = 1;
        chest()->OnGift(false, 0, bonus, nullptr)();
    };
    winBonus(Bonus::Moskito);
    winBonus(Bonus::IceBall);
    winBonus(Bonus::Moskito);  // the same bonus twice is one flag
    EXPECT_TRUE(source->handed.empty()) << "nothing before the level starts";
    chest()->SetBonuses();
    // Won as Moskito, IceBall, Moskito but handed over as IceBall, Moskito: the order follows the
    // bonus values, not the order of winning.
    EXPECT_EQ(source->handed, (std::vector<Bonus>{Bonus::IceBall, Bonus::Moskito})) << "ascending, once each";
    EXPECT_EQ(BonusFlags(), 0);
    chest()->SetBonuses();
    // The recorder keeps its entries, so a size still at 2 means the second call handed over
    // nothing.
    EXPECT_EQ(source->handed.size(), 2u) << "handed over, then forgotten";
}

}  // namespace
}  // namespace menus
