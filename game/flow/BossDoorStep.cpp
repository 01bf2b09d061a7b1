/*
 * Wakes the enemies as a plain stage does, then after UNLOCK_DELAY unlocks a gate found below the
 * stage's node, if any.
 */
#include "game/flow/BossDoorStep.h"

#include "engine/core/Serialization.h"
#include "game/flow/BossDoor.h"

namespace kuji {

void BossDoorStep::ActivateEnemies() {
    Step::ActivateEnemies();
    InvokeCallback(UNLOCK_DELAY, [this] {
        if (BossDoor* door = GetNode()->GetComponentInChildren<BossDoor>()) door->Unlock();
    });
}

KUJI_REGISTER_COMPONENT(BossDoorStep) { type.Base<Step>(); }

}  // namespace kuji
