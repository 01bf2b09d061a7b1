#include "game/bonuses/BonusManager.h"

#include "engine/core/Serialization.h"

namespace kuji {

namespace {
[[maybe_unused]] const bool kBonusNames = (engine::RegisterEnum<BonusManager::Bonus>({
    {"None", BonusManager::Bonus::None}, {"Meteor", BonusManager::Bonus::Meteor},
    {"IceBall", BonusManager::Bonus::IceBall}, {"Dog", BonusManager::Bonus::Dog},
    {"Bear", BonusManager::Bonus::Bear}, {"Gift", BonusManager::Bonus::Gift},
    {"EdoTensei", BonusManager::Bonus::EdoTensei}, {"TnTurkey", BonusManager::Bonus::TnTurkey},
    {"MonkeyGang", BonusManager::Bonus::MonkeyGang}, {"Moskito", BonusManager::Bonus::Moskito},
    {"Chains", BonusManager::Bonus::Chains}, {"Count", BonusManager::Bonus::Count}}), true);
}  // namespace

KUJI_REGISTER_COMPONENT(BonusManager) { type.Base<VDBehaviour>(); }

}  // namespace kuji
