#pragma once
#include "engine/core/Ref.h"
#include "game/framework/VDBehaviour.h"
#include "engine/tween/Tween.h"

namespace engine {
class Text;
}

namespace kuji {

// A coin counter: shows the stored coins, or the coins gained in a level before they are saved.
class CoinDisplay : public VDBehaviour {
public:
    int _nbCoins = 0;
    engine::tween::Tween _coinTween;
    engine::Ref<engine::Text> tCoin;

    void DisplayCoins();
    void GainCoins(int coins);
    void SaveCoins();

private:
    void ShowCount();
};

}  // namespace kuji
