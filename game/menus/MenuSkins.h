#pragma once
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "game/framework/AMenu.h"

namespace engine {
class Button;
}

namespace kuji {

class CoinDisplay;

// The skin screen: a two-column grid of every skin, a random unlock for a rewarded
// advertisement, and a close button back to the home screen.
class MenuSkins : public AMenu {
public:
    engine::Ref<engine::Button> bBack;
    engine::Ref<engine::Button> bUnlock;
    engine::Ref<engine::Node> pfButton;  // the tile template, authored inside the grid
    engine::Ref<CoinDisplay> coinDisplay;
    int money = 0;
    engine::Ref<engine::Node> _tGrid;  // the grid the tiles go into

    // Shows the stored coins on this screen's counter.
    void DisplayMoneySkins();

    void Start() override;

private:
    void OnBack();
};

}  // namespace kuji
