#pragma once
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "game/framework/AMenu.h"

namespace engine {
class Button;
class Text;
}

namespace kuji {

class CoinDisplay;
class KiBar;

// The in-game screen: sign buttons, bonus skill buttons, coin counter, back and skip.
class MenuGame : public AMenu {
public:
    static constexpr const char* ULTIMATE_SKILL = "Ultimate";
    static constexpr float ULTIMATE_PANEL_LATEST = 1.5f;  // the "Ultimate" clip shows the panel by then

    engine::Ref<engine::Node> ActionsPanel;
    engine::Ref<engine::Button> bBack;
    engine::Ref<engine::Button> bSkip;
    engine::Ref<engine::Button> bKiPower;
    engine::Ref<engine::Button> bMeteor;
    engine::Ref<engine::Button> bIceBall;
    engine::Ref<engine::Button> bGift;
    engine::Ref<engine::Button> bEdoTensei;
    engine::Ref<engine::Button> bChains;
    engine::Ref<CoinDisplay> coinDisplay;
    engine::Ref<engine::Node> fingerTuto;
    engine::Ref<engine::Node> iPanel;
    engine::Ref<engine::Node> iPanelUltimate;
    engine::Ref<engine::Node> ultimateFlame;
    engine::Ref<KiBar> kiBar;
    engine::Ref<engine::Text> tLevel;  // the level being played
    bool activeUltimate = false;

    void SetMeteor(bool on);
    void SetIceBall(bool on);
    void SetGift(bool on);
    void SetEdoTensei(bool on);
    void SetChains(bool on);
    void PanelUltimateActivate();
    void UltimeActive();
    void ResetSuper();

    // A level starts: an ultimate left from the last one ends with it.
    void Display() override;
    void Start() override;
    void Update() override;

private:
    void OnBack();
    void OnSkip();
    void EndUltimateAfterItsCode();

    bool _ultimateCodeCast = false;  // a code of the ultimate panel has been cast
    float _sinceUltimate = 0.0f;     // seconds since the ultimate started
};

}  // namespace kuji
