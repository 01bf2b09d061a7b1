#pragma once
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "game/framework/AMenu.h"
#include "game/menus/MenuSkinsButton.h"

namespace engine {
class Button;
}

namespace kuji {

class CoinDisplay;

// The skin screen: a two-column grid of every skin, a random unlock for a rewarded
// advertisement, and a close button back to the home screen.
class MenuSkins : public AMenu {
public:
    static constexpr float ROW_HEIGHT = 355.0f;  // one row of tiles in the grid

    engine::Ref<engine::Button> bBack;
    engine::Ref<engine::Button> bUnlock;
    engine::Ref<MenuSkinsButton> pfButton;  // the tile template, authored inside the grid
    engine::Ref<CoinDisplay> coinDisplay;
    int money = 0;
    engine::Ref<engine::Node> _tGrid;  // the grid the tiles go into
    engine::Ref<engine::Node> iNotEnough;  // "not enough coins", shown for a moment after a refused buy

    static constexpr float MESSAGE_TIME = 1.6f;
    static inline const std::string NO_COINS_SOUND = "NoCoins";

    void Display() override;

    std::vector<MenuSkinsButton*> GetMenuSkinsButtons() const;
    // Shows the stored coins on this screen's counter.
    void DisplayMoneySkins();
    // The random unlock is offered while some skin is still locked.
    void UpdateBtUnlock();
    // Says that `tile`'s skin costs more than the stored coins: the message, a knock, a shake.
    void NotEnoughCoins(MenuSkinsButton* tile);
    bool IsNotEnoughShown() const { return iNotEnough && iNotEnough->ActiveSelf(); }

    void Start() override;

private:
    int _notEnoughShows = 0;

    void OnBack();
    void OnUnlock();
    void SizeGrid(int skins);
    void BuildTiles();
};

}  // namespace kuji
