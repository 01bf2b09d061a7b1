#pragma once
#include "game/framework/VDBehaviour.h"

namespace kuji {

// The bonus registry (its offer and delivery arrive with the bonus work).
class BonusManager : public VDBehaviour {
public:
    enum class Bonus { None = 0, Meteor = 1, IceBall = 2, Dog = 3, Bear = 4, Gift = 5, EdoTensei = 6, TnTurkey = 7,
                       MonkeyGang = 8, Moskito = 9, Chains = 10, Count = 11 };
};

}  // namespace kuji
