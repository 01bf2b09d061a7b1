/*
 * Builds a row of cells under its own node at start, then deactivates that node unless a game
 * exists and reports a bonus map.
 */
#include "game/bonuses/UIBonus.h"

#include "engine/core/Engine.h"
#include "engine/core/Serialization.h"
#include "game/bonuses/BonusAction.h"
#include "game/flow/Game.h"

namespace kuji {

void UIBonus::Start() {
    GenerateUI();
    Reset();
}

void UIBonus::GenerateUI() {
    for (int i = 0; i < levelBeforeBonus; ++i) {
        // The last cell uses the bonus template: a count of 5 gives four level cells and one bonus
        // cell, and zero gives none.
        engine::Node* cell = i + 1 == levelBeforeBonus ? bonusPrefab.Get() : levelPrefab.Get();
        if (cell) engine::Instantiate(*cell, GetNode());
    }
}

void UIBonus::Reset() {
    if (!game() || !game()->AbBonusMap()) GetNode()->SetActive(false);
}

KUJI_REGISTER_COMPONENT(UIBonus) {
    type.Base<VDBehaviour>()
        .Field("levelBeforeBonus", &UIBonus::levelBeforeBonus)
        .Field("levelPrefab", &UIBonus::levelPrefab)
        .Field("bonusPrefab", &UIBonus::bonusPrefab)
        .Field("bonusActionBox", &UIBonus::bonusActionBox)
        .Operation("Reset", &UIBonus::Reset);
}

}  // namespace kuji
