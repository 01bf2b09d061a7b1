#pragma once
#include <array>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "game/bonuses/BonusManager.h"

namespace engine {
class Button;
}

namespace kuji {

class BonusActivation;

// The home screen's bonus offer: two tiles drawn by weight, each taken for a rewarded
// advertisement. A taken bonus is carried over one more home entry, then cleared.
class Bonuses : public VDBehaviour {
public:
    using Bonus = BonusManager::Bonus;
    static constexpr float NO_BUTTON_DELAY = 1.5f;
    static constexpr float FADE_DURATION = 1.5f;

    std::vector<engine::Ref<BonusActivation>> _bonusInfos;
    std::vector<engine::Ref<engine::Button>> _bValidate;
    bool _bonusActive = false;
    int _currentTimeBonusActive = 0;
    std::array<int, 2> bonusIndexes{0, 0};
    engine::Ref<engine::Button> bNo;
    engine::Ref<engine::Button> bPlay;
    engine::Ref<engine::Node> bParent;
    std::vector<engine::Ref<engine::Node>> newBonuses;

    void Awake() override;

    void Reset();
    void Activate();
    void ActivateLastBonus(Bonus prevBonus);
    // A bonus moved in from the reward chest is carried over like a taken one.
    void SetActive();

    int SelectIndex() const;
    void SelectTwoBonuses();
    void EnableBonus(int activatedBonus, int bonusIndex);
    void ActivateNo();
    // Fades a button in: its image to green, its first text to white.
    void Activate(engine::Button* button);
    void SetBonuses();

    // Every offer tile, collected from bParent the first time it is asked for.
    const std::vector<engine::Ref<engine::Button>>& Tiles();

private:
    void CollectTiles();
    void BindTiles();
    void BindDecline();
    void TakeSlot(int slot);
    bool Eligible(int slot, int tile) const;
    BonusActivation* InfoOf(int tile) const;

    bool _collected = false;
};

}  // namespace kuji
