#include "game/player/UpgradesManager.h"

#include <set>

#include "engine/core/Log.h"
#include "engine/core/Serialization.h"

namespace kuji {

const SkillDatas& UpgradesManager::GetDatas(const std::string& skillName) const {
    for (const SkillsDictionary& entry : skillsDatas)
        if (entry.name == skillName) return entry.element;
    static const SkillDatas empty;
    static std::set<std::string> reported;
    if (reported.insert(skillName).second)
        engine::Log::Error("[UPGRADES] no tuning record named \"" + skillName + "\"");
    return empty;
}

KUJI_REGISTER_COMPONENT(UpgradesManager) {
    type.Base<VDBehaviour>().Field("skillsDatas", &UpgradesManager::skillsDatas);
}

}  // namespace kuji
