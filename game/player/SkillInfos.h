#pragma once
#include "game/framework/VDBehaviour.h"

namespace kuji {

// Marks an object whose contact hurts enemies, and the kind of damage it deals.
class SkillInfos : public VDBehaviour {
public:
    enum class SkillType { None = 0, Fire = 1, Ice = 2, Thunder = 3, Wind = 4, Bump = 5, Mutation = 6, Bug = 7,
                           Bubble = 8, Charm = 9 };

    bool notKillHostage = false;
    SkillType type = SkillType::None;

    // Bubble, Mutation and Charm pierce armour.
    static bool isArmorPen(SkillType skillType);
};

}  // namespace kuji
