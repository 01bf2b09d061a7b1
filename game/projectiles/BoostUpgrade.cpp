/*
 * Adjusts the particle system on its own node once, in Awake, from the stored "Boost" level. Level
 * 0 keeps the configured look, and any higher level raises the emission rate. The recolouring
 * belongs to level 2 alone.
 */
#include "game/projectiles/BoostUpgrade.h"

#include "engine/core/Serialization.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "game/projectiles/LevelEffects.h"

namespace kuji {

namespace {
constexpr float BOOSTED_RATE = 60.0f;  // particles per second from level 1
}

void BoostUpgrade::Awake() {
    VDBehaviour::Awake();
    const int level = StoredSkillLevel("Boost");
    if (level <= 0) return;
    engine::ParticleSystem* sparks = GetNode()->GetComponent<engine::ParticleSystem>();
    if (sparks) sparks->rateOverTime = BOOSTED_RATE;
    // An exact test: level 1 stops here with only the new rate.
    if (level != 2) return;
    // Tint and gradient are applied independently, so a missing renderer does not prevent the
    // gradient.
    if (auto* renderer = GetNode()->GetComponent<engine::ParticleSystemRenderer>())
        if (engine::Material* material = renderer->GetMaterial()) material->SetColor("_TintColor", color);
    if (sparks) {
        sparks->colorOverLifetimeEnabled = true;
        sparks->colorOverLifetime = colorGradient;
    }
}

KUJI_REGISTER_COMPONENT(BoostUpgrade) {
    type.Base<VDBehaviour>().Field("color", &BoostUpgrade::color).Field("colorGradient", &BoostUpgrade::colorGradient);
}

}  // namespace kuji
