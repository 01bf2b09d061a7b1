#pragma once
#include <functional>

#include "engine/core/Ref.h"
#include "game/framework/AMenu.h"

namespace engine {
class Button;
}

namespace kuji {

class UIBonus;

// The reward box at the end of the bonus-level strip. It belongs to an experiment that is off:
// it sets its buttons up when created and otherwise stays inert.
class BonusAction : public AMenu {
public:
    float noButtonTimer = 0.0f;
    engine::Ref<engine::Button> bBonus;
    engine::Ref<engine::Button> bBonusNoAd;
    engine::Ref<engine::Button> bNo;
    engine::Ref<UIBonus> uiBonus;
    engine::Ref<engine::Button> bNext;
    int lvlAlreadyUnlocked = 0;
    std::function<void(bool)> _action;

    void Awake() override;
};

}  // namespace kuji
