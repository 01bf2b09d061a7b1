/*
 * Registers the type under LeveledEffectsUpgrade, whose Awake works from this class's key.
 */
#include "game/projectiles/FireBallUpgrade.h"

#include "engine/core/Serialization.h"

namespace kuji {

KUJI_REGISTER_COMPONENT(FireBallUpgrade) { type.Base<LeveledEffectsUpgrade>(); }

}  // namespace kuji
