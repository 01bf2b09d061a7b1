/*
 * Finds a skill's tuning record by scanning the registered list in order, with one shared empty
 * record as the fallback.
 */
#include "game/player/UpgradesManager.h"

#include <set>

#include "engine/core/EngineLocal.h"
#include "engine/core/Log.h"
#include "engine/core/Serialization.h"

namespace kuji {

namespace {
engine::EngineLocal<std::set<std::string>> reportedRecords;  // each engine reports a missing one once
}  // namespace

const SkillDatas& UpgradesManager::GetDatas(const std::string& skillName) const {
    for (const SkillsDictionary& entry : skillsDatas)
        if (entry.name == skillName) return entry.element;
    // Returned by reference, so the fallback has to outlive the call.
    static const SkillDatas empty;
    // The insert succeeds only for a name not yet in the set, so repeated lookups stay quiet.
    if (reportedRecords->insert(skillName).second)
        engine::Log::Error("[UPGRADES] no tuning record named \"" + skillName + "\"");
    return empty;
}

KUJI_REGISTER_COMPONENT(UpgradesManager) {
    type.Base<VDBehaviour>().Field("skillsDatas", &UpgradesManager::skillsDatas);
}

}  // namespace kuji
