#pragma once
#include <array>

#include "game/framework/VDBehaviour.h"

namespace kuji {

// Which bonuses are on for the coming plays. Kept in memory only: quitting drops them.
class BonusManager : public VDBehaviour {
public:
    enum class Bonus { None = 0, Meteor = 1, IceBall = 2, Dog = 3, Bear = 4, Gift = 5, EdoTensei = 6, TnTurkey = 7,
                       MonkeyGang = 8, Moskito = 9, Chains = 10, Count = 11 };
    static constexpr int COUNT = static_cast<int>(Bonus::Count);

    std::array<bool, COUNT> _bonusList{};

    bool GetBonus(Bonus bonus) const;
    void SetBonus(Bonus bonus);
    void ResetBonuses();
    // The two lowest bonuses that are on, into the two arguments (both passed as None); a third
    // is not reported. True when at least one is on.
    bool HasBonus(Bonus& prevBonus, Bonus& prevBonus2) const;

    static const char* Name(Bonus bonus);
};

}  // namespace kuji
