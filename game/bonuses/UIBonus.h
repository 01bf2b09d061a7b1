#pragma once
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "game/framework/VDBehaviour.h"

namespace kuji {

class BonusAction;

// The bonus-level progress strip. It belongs to an experiment that is off, so it hides itself.
class UIBonus : public VDBehaviour {
public:
    int levelBeforeBonus = 0;
    engine::Ref<engine::Node> levelPrefab;
    engine::Ref<engine::Node> bonusPrefab;
    engine::Ref<BonusAction> bonusActionBox;  // opened by nothing while the experiment is off

    void Start() override;
    void GenerateUI();
    void Reset();
};

}  // namespace kuji
