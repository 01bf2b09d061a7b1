/*
 * Registers the entry's picture, badges, button and price label by name for serialization;
 * UISkillUpgrade sets and shows them, and reads the price back from the label.
 */
#include "game/menus/UISkillLevel.h"

#include "engine/core/Serialization.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace kuji {

KUJI_REGISTER_COMPONENT(UISkillLevel) {
    type.Base<VDBehaviour>()
        .Field("iSkill", &UISkillLevel::iSkill)
        .Field("iReward", &UISkillLevel::iReward)
        .Field("iBuy", &UISkillLevel::iBuy)
        .Field("iLock", &UISkillLevel::iLock)
        .Field("bBuy", &UISkillLevel::bBuy)
        .Field("tPrice", &UISkillLevel::tPrice);
}

}  // namespace kuji
