/*
 * Awake asks the subclass for its skill key and activates the effect for that skill's stored
 * level.
 */
#include "game/projectiles/LeveledEffectsUpgrade.h"

#include "engine/core/Serialization.h"
#include "game/projectiles/LevelEffects.h"

namespace kuji {

void LeveledEffectsUpgrade::Awake() {
    VDBehaviour::Awake();
    // The list order sets the level: 0 shows fxUp1 and 2 shows fxUp3.
    ShowLevelEffect(StoredSkillLevel(SkillKey()), {fxUp1, fxUp2, fxUp3});
}

KUJI_REGISTER_COMPONENT(LeveledEffectsUpgrade) {
    type.Base<VDBehaviour>()
        .Field("fxUp1", &LeveledEffectsUpgrade::fxUp1)
        .Field("fxUp2", &LeveledEffectsUpgrade::fxUp2)
        .Field("fxUp3", &LeveledEffectsUpgrade::fxUp3);
}

}  // namespace kuji
