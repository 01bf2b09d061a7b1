#pragma once
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "game/framework/AMenu.h"

namespace engine {
class Button;
}

namespace kuji {

class CoinDisplay;

// The skill upgrade screen: one row per skill under `content`, bought level by level with coins
// or a rewarded advertisement, and a close button back to the home screen.
class MenuUpgrade : public AMenu {
public:
    engine::Ref<engine::Button> bBack;
    engine::Ref<CoinDisplay> coinDisplay;
    engine::Ref<engine::Node> content;  // the list the skill rows go into

    void Display() override;
    void Start() override;

private:
    void OnBack();
};

}  // namespace kuji
