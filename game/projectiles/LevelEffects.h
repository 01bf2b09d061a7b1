#pragma once
#include <array>
#include <string>

#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "game/framework/DataManager.h"
#include "game/framework/VDBehaviour.h"

namespace kuji {

// The stored level of a skill (0 when nothing is stored or there is no store).
inline int StoredSkillLevel(const std::string& skill) {
    DataManager* data = VDBehaviour::dataManager();
    return data ? data->GetSkillLevel(skill) : 0;
}

// Shows the effect of `level` among one effect per level; other levels show none.
inline void ShowLevelEffect(int level, const std::array<engine::Ref<engine::Node>, 3>& effects) {
    if (level < 0 || level >= static_cast<int>(effects.size())) return;
    if (engine::Node* effect = effects[static_cast<size_t>(level)].Get()) effect->SetActive(true);
}

}  // namespace kuji
