/*
 * Registers the type under LeveledEffectsUpgrade, whose Awake works from this class's key.
 */
#include "game/projectiles/BallRaitonUpgrade.h"

#include "engine/core/Serialization.h"

namespace kuji {

KUJI_REGISTER_COMPONENT(BallRaitonUpgrade) { type.Base<LeveledEffectsUpgrade>(); }

}  // namespace kuji
