#pragma once
#include "engine/core/Ref.h"
#include "game/framework/AMenu.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace kuji {

class Bonuses;
class CoinDisplay;

// The home screen: starts the next level, opens the skin, upgrade and settings screens, shows
// the coin total and the upgrade badge.
class MenuHome : public AMenu {
public:
    engine::Ref<engine::Button> bPlay;
    engine::Ref<engine::Button> bSetting;
    engine::Ref<engine::Button> bSkins;
    engine::Ref<engine::Button> bUpgrade;
    engine::Ref<CoinDisplay> coinDisplay;
    engine::Ref<engine::Text> tBubble;
    engine::Ref<engine::Image> iBubble;
    engine::Ref<Bonuses> bonuses;
    int _bonusAgainCounter = 0;

    void Display() override;
    void Hide() override;
    void Init();
    void UpdateUpgradeBubble();

    void Start() override;
    void Update() override;
    void LateUpdate() override;
    // Starts a level after an interstitial opportunity (also the bonus panel's play button).
    void OnPlay();

private:
    void OnSetting();
    void OnSkins();
    void OnUpgrade();
};

}  // namespace kuji
