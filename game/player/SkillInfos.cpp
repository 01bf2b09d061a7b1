/*
 * Decides which damage kinds pierce armour and registers the enum names and the component's two
 * fields for serialization.
 */
#include "game/player/SkillInfos.h"

#include "engine/core/Serialization.h"

namespace kuji {

// A kind added to the enum counts as not piercing until it is listed here.
bool SkillInfos::isArmorPen(SkillType skillType) {
    return skillType == SkillType::Bubble || skillType == SkillType::Mutation || skillType == SkillType::Charm;
}

namespace {
// The comma expression runs the registration during static initialisation and yields true merely
// to give the constant a value; nothing reads it.
[[maybe_unused]] const bool SKILL_TYPE_NAMES = (engine::RegisterEnum<SkillInfos::SkillType>({
    {"None", SkillInfos::SkillType::None}, {"Fire", SkillInfos::SkillType::Fire},
    {"Ice", SkillInfos::SkillType::Ice}, {"Thunder", SkillInfos::SkillType::Thunder},
    {"Wind", SkillInfos::SkillType::Wind}, {"Bump", SkillInfos::SkillType::Bump},
    {"Mutation", SkillInfos::SkillType::Mutation}, {"Bug", SkillInfos::SkillType::Bug},
    {"Bubble", SkillInfos::SkillType::Bubble}, {"Charm", SkillInfos::SkillType::Charm}}), true);
}  // namespace

KUJI_REGISTER_COMPONENT(SkillInfos) {
    type.Base<VDBehaviour>().Field("notKillHostage", &SkillInfos::notKillHostage).Field("type", &SkillInfos::type);
}

}  // namespace kuji
