#pragma once
#include <string>
#include <vector>

#include "game/framework/VDBehaviour.h"
#include "game/player/SkillDatas.h"

namespace kuji {

// Holds every skill's tuning record, in the order the upgrade screen lists them.
class UpgradesManager : public VDBehaviour {
public:
    std::vector<SkillsDictionary> skillsDatas;

    // The first record named `skillName`; a missing name is logged once and yields an empty
    // record (every array empty), so callers reading entries by level see no values.
    const SkillDatas& GetDatas(const std::string& skillName) const;
};

}  // namespace kuji
