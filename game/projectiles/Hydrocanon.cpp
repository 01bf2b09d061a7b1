/*
 * Awake gives the stored level's beam the name in ACTIVE_BEAM and leaves the other beams as they
 * are.
 */
#include "game/projectiles/Hydrocanon.h"

#include <string>

#include "engine/core/Serialization.h"
#include "game/framework/DataManager.h"

namespace kuji {

void Hydrocanon::Awake() {
    VDBehaviour::Awake();
    // Stored levels count from 0 and beam names from 1: level 0, or no data manager, selects
    // "lvl1".
    int level = (dataManager() ? dataManager()->GetSkillLevel(SKILL) : 0) + 1;
    const std::string wanted = BEAM_PREFIX + std::to_string(level);
    for (const engine::Ref<engine::Node>& laser : lasers) {
        engine::Node* beam = laser.Get();
        if (!beam || beam->Name() != wanted) continue;
        beam->SetName(ACTIVE_BEAM);
        return;
    }
}

KUJI_REGISTER_COMPONENT(Hydrocanon) {
    type.Base<VDBehaviour>().Field("lasers", &Hydrocanon::lasers);
}

}  // namespace kuji
