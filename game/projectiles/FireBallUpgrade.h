#pragma once
#include "game/projectiles/LeveledEffectsUpgrade.h"

namespace kuji {

// The fire ball's look for its stored level.
class FireBallUpgrade : public LeveledEffectsUpgrade {
protected:
    const char* SkillKey() const override { return "FireBall"; }
};

}  // namespace kuji
