#pragma once
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/EngineLocal.h"
#include "engine/core/Ref.h"
#include "game/framework/AMenu.h"
#include "game/menus/ChestBonuses.h"

namespace engine {
class Button;
class Image;
template <class R>
class RecordBuilder;
}  // namespace engine

namespace kuji {

class Character;
class UIScroll;

// The reward chest shown every few levels after a win: a row of scrolls, the first opened for
// free and the others for rewarded advertisements, and a button that leaves for home. What a
// scroll gives depends on how many were opened before it in this visit: coins, then coins or a
// bonus, then the skin shown in the preview (or coins or a bonus), then nothing.
class MenuChest : public AMenu {
public:
    using Bonus = BonusManager::Bonus;

    // One scroll: its tap target (child 0 shown while the opening is free, child 1 once it needs
    // an advertisement) and the node of its unrolling widget.
    struct Scroll {
        engine::Ref<engine::Button> button;
        engine::Ref<engine::Node> ui;

        UIScroll* Widget() const;

        static void Describe(engine::RecordBuilder<Scroll>& b);
    };

    // What an opening gives.
    enum class Prize { Coins, Bonus, Skin, Nothing };

    static constexpr int BONUS_COUNT = static_cast<int>(Bonus::Count);

    // Chest cadence in levels: 5 until the screen's component is created, then 3.
    static engine::EngineLocal<int> LVL_RATE;

    engine::Ref<engine::Node> _background;  // template copied into trash behind the scrolls
    std::vector<Scroll> scrolls;
    engine::Ref<engine::Image> iPreview;
    engine::Ref<engine::Button> bNext;
    std::string sCoin;  // picture id of coin prizes
    int click = 0;      // scrolls opened in this visit
    std::array<bool, BONUS_COUNT> _bonusList{};  // won, not yet handed to the registry
    engine::Ref<Character> _skin;                // the skin this visit can give
    std::vector<ChestBonuses::Tile> _bonuses;    // the home screen's offer tiles

    void Awake() override;
    void Start() override;
    void Display() override;
    void Hide() override;

    // Hands the won bonuses to the registry (when a level starts).
    void SetBonuses();

    // Where bonus icons come from and won bonuses go; replaceable (tests, the bonus work).
    void SetBonusSource(std::shared_ptr<ChestBonuses> source);

    static Prize PrizeFor(int opened, bool giveCoin, bool skinAvailable);

    // The steps of a visit, public for the scene's buttons and for tests.
    void ClearScreen();
    Character* GetSkin() const;
    int GetCoin() const;
    static Bonus GetBonus();
    void UnlockGift(int current);
    void SetupGiftUi(int current, bool giveCoin, int coin, Bonus bonus, Character* character);
    std::function<void()> OnGift(bool giveCoin, int coin, Bonus bonus, Character* character);

private:
    void OnScrollTapped(int index);
    void OnNext();
    void ShowPreview();
    void ShowScrollButtons(bool show);
    void StyleNextButton(bool bright);
    void EndOfOpening();
    void PlayUnrollingScroll();
    const ChestBonuses::Tile* TileOf(Bonus bonus) const;

    std::shared_ptr<ChestBonuses> _bonusSource = std::make_shared<ChestBonuses>();
};

}  // namespace kuji
