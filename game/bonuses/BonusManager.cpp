/*
 * Stores one on/off flag per bonus in an array indexed by the enum's number. SetBonus only
 * switches a flag on and ResetBonuses clears them all together, so no method here takes back a
 * single bonus. HasBonus scans the same array from the lowest number up.
 */
#include "game/bonuses/BonusManager.h"

#include "engine/core/Serialization.h"

namespace kuji {

namespace {

// Guards the array index: Count itself (11) and negative values are rejected, while None (0)
// passes and has a slot of its own.
bool InRange(BonusManager::Bonus bonus) {
    int value = static_cast<int>(bonus);
    return value >= 0 && value < BonusManager::COUNT;
}

// The comma expression runs the registration during static initialisation, then yields true just
// to give the constant a value.
[[maybe_unused]] const bool BONUS_NAMES = (engine::RegisterEnum<BonusManager::Bonus>({
    {"None", BonusManager::Bonus::None}, {"Meteor", BonusManager::Bonus::Meteor},
    {"IceBall", BonusManager::Bonus::IceBall}, {"Dog", BonusManager::Bonus::Dog},
    {"Bear", BonusManager::Bonus::Bear}, {"Gift", BonusManager::Bonus::Gift},
    {"EdoTensei", BonusManager::Bonus::EdoTensei}, {"TnTurkey", BonusManager::Bonus::TnTurkey},
    {"MonkeyGang", BonusManager::Bonus::MonkeyGang}, {"Moskito", BonusManager::Bonus::Moskito},
    {"Chains", BonusManager::Bonus::Chains}, {"Count", BonusManager::Bonus::Count}}), true);

}  // namespace

bool BonusManager::GetBonus(Bonus bonus) const {
    return InRange(bonus) && _bonusList[static_cast<size_t>(bonus)];
}

void BonusManager::SetBonus(Bonus bonus) {
    if (InRange(bonus)) _bonusList[static_cast<size_t>(bonus)] = true;
}

void BonusManager::ResetBonuses() { _bonusList.fill(false); }

bool BonusManager::HasBonus(Bonus& prevBonus, Bonus& prevBonus2) const {
    for (int value = 0; value < COUNT; ++value) {
        if (!_bonusList[static_cast<size_t>(value)]) continue;
        // prevBonus doubles as the mark that one was found, which is why it must arrive as None.
        // With Dog, Gift and Chains on, Dog fills it, Gift goes to prevBonus2 and the scan ends
        // before Chains.
        if (prevBonus != Bonus::None) {
            prevBonus2 = static_cast<Bonus>(value);
            return true;
        }
        prevBonus = static_cast<Bonus>(value);
    }
    return prevBonus != Bonus::None;
}

const char* BonusManager::Name(Bonus bonus) {
    switch (bonus) {
        case Bonus::None: return "None";
        case Bonus::Meteor: return "Meteor";
        case Bonus::IceBall: return "IceBall";
        case Bonus::Dog: return "Dog";
        case Bonus::Bear: return "Bear";
        case Bonus::Gift: return "Gift";
        case Bonus::EdoTensei: return "EdoTensei";
        case Bonus::TnTurkey: return "TnTurkey";
        case Bonus::MonkeyGang: return "MonkeyGang";
        case Bonus::Moskito: return "Moskito";
        case Bonus::Chains: return "Chains";
        case Bonus::Count: return "Count";
    }
    // Reached only by a number cast to Bonus that matches no enumerator.
    return "?";
}

KUJI_REGISTER_COMPONENT(BonusManager) { type.Base<VDBehaviour>(); }

}  // namespace kuji
