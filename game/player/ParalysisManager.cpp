#include "game/player/ParalysisManager.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Serialization.h"
#include "game/framework/DataManager.h"

namespace kuji {

// Picks its variant at creation only; the registry is already filled by then.
void ParalysisManager::Awake() {
    DataManager* data = dataManager();
    const int level = data ? data->GetSkillLevel("Paralysis") : 0;
    engine::Log::Info(std::to_string(level));
    for (size_t i = 0; i < fx.size(); ++i)
        if (engine::Node* variant = fx[i].Get()) variant->SetActive(static_cast<int>(i) == level);
}

KUJI_REGISTER_COMPONENT(ParalysisManager) {
    type.Base<VDBehaviour>().Field("fx", &ParalysisManager::fx);
}

}  // namespace kuji
