/*
 * Awake activates the flame whose index equals the stored level, deactivates the others and sizes
 * the hit's burst by the same level.
 */
#include "game/projectiles/FirePunchUpgrade.h"

#include "engine/core/Serialization.h"
#include "engine/render/ParticleSystem.h"
#include "game/projectiles/LevelEffects.h"

namespace kuji {

void FirePunchUpgrade::Awake() {
    VDBehaviour::Awake();
    const int level = StoredSkillLevel("FirePunch");
    for (size_t i = 0; i < fx.size(); ++i) {
        engine::Node* flame = fx[i].Get();
        if (!flame) continue;
        const bool chosen = static_cast<int>(i) == level;
        flame->SetActive(chosen);
        if (chosen) flame->SetName("Torva Fire");
    }
    if (engine::ParticleSystem* hit = fxHit.Get()) {
        // Level 0 gives 50 particles, level 1 gives 100 and level 2 gives 150. The maximum rises
        // with the burst, as a lower cap would cut it short.
        const int count = 50 * level + 50;
        hit->maxParticles = count;
        if (!hit->bursts.empty()) hit->bursts.front().count = count;
    }
}

KUJI_REGISTER_COMPONENT(FirePunchUpgrade) {
    type.Base<VDBehaviour>().Field("fxHit", &FirePunchUpgrade::fxHit).Field("fx", &FirePunchUpgrade::fx);
}

}  // namespace kuji
