#pragma once
#include "game/framework/VDBehaviour.h"

namespace kuji {

// The home screen's bonus offer panel (the offer itself arrives with the bonus work).
class Bonuses : public VDBehaviour {};

}  // namespace kuji
