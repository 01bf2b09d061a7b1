#pragma once
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "game/framework/AMenu.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace kuji {

// The win screen: saves the level's coins and goes home (or to the reward chest), and fills the
// next skin's progress bar for a rewarded advertisement.
class MenuWin : public AMenu {
public:
    static constexpr float DEFAULT_ADD = 0.2f;

    engine::Ref<engine::Node> menuClassicWin;
    engine::Ref<engine::Node> menuSkinWin;
    engine::Ref<engine::Button> bReward;
    engine::Ref<engine::Button> bNext;
    engine::Ref<engine::Button> bNoThanks;
    engine::Ref<engine::Image> iFillBack;
    engine::Ref<engine::Image> iFill;
    engine::Ref<engine::Text> tFill;
    engine::Ref<engine::Text> tLevel;  // the level just won
    engine::Ref<engine::Text> tCoins;  // the coins collected in it
    bool _alreadyRewarded = false;
    int _coinsEarned = 0;

    void Display() override;
    void UnlockCharacter(float value);

    void Start() override;
    void Update() override;

private:
    void OnNext();
    void OnNoThanks();
    void OnReward();
};

}  // namespace kuji
