#pragma once
#include "game/projectiles/LeveledEffectsUpgrade.h"

namespace kuji {

// The ball lightning's look for its stored level.
class BallRaitonUpgrade : public LeveledEffectsUpgrade {
protected:
    const char* SkillKey() const override { return "BallRaiton"; }
};

}  // namespace kuji
