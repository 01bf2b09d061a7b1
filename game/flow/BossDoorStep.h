#pragma once
#include "game/flow/Step.h"

namespace kuji {

// A stage closed by a boss gate: the gate unlocks a moment after the stage's enemies wake.
class BossDoorStep : public Step {
public:
    static constexpr float UNLOCK_DELAY = 1.0f;

    void ActivateEnemies() override;
};

}  // namespace kuji
