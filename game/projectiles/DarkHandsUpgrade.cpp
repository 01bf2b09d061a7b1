/*
 * Applies the look of the stored "DarkHands" level once, in Awake. The level indexes the material
 * and gradient lists, while the two extra effects are tied to fixed levels. Each part is tested
 * separately, so a short list or an empty slot leaves that part as configured and the others still
 * apply.
 */
#include "game/projectiles/DarkHandsUpgrade.h"

#include "engine/core/Serialization.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "game/projectiles/LevelEffects.h"

namespace kuji {

void DarkHandsUpgrade::Awake() {
    VDBehaviour::Awake();
    const int level = StoredSkillLevel("DarkHands");
    // Guards both lookups below: a negative level cast to size_t would become a huge index.
    const bool inRange = level >= 0;
    const auto index = static_cast<size_t>(level);
    // The level's material fills every slot: a renderer with 3 materials gets a list of 3
    // identical pointers.
    if (inRange && index < handsColor.size())
        if (engine::Material* material = handsColor[index].material.Get())
            for (const engine::Ref<engine::Renderer>& ref : renderers)
                if (engine::Renderer* renderer = ref.Get())
                    renderer->SetSharedMaterials(std::vector<engine::Material*>(renderer->MaterialCount(), material));
    // Stored levels count from 0, so fxUp3 goes with level 2 and fxUp2 with level 1.
    if (level == 2 && fxUp3) fxUp3->SetActive(true);
    if (level == 1 && fxUp2) fxUp2->SetActive(true);
    if (inRange && index < fxColors.size())
        for (const engine::Ref<engine::ParticleSystem>& ref : particleSystems)
            if (engine::ParticleSystem* system = ref.Get()) {
                system->colorOverLifetimeEnabled = true;
                system->colorOverLifetime = fxColors[index];
            }
}

KUJI_REGISTER_COMPONENT(DarkHandsUpgrade) {
    type.Base<VDBehaviour>()
        .Field("renderers", &DarkHandsUpgrade::renderers)
        .Field("particleSystems", &DarkHandsUpgrade::particleSystems)
        .Field("handsColor", &DarkHandsUpgrade::handsColor)
        .Field("fxColors", &DarkHandsUpgrade::fxColors)
        .Field("fxUp2", &DarkHandsUpgrade::fxUp2)
        .Field("fxUp3", &DarkHandsUpgrade::fxUp3);
}

}  // namespace kuji
