#include "game/bonuses/Bonuses.h"

#include "engine/core/Serialization.h"

namespace kuji {

KUJI_REGISTER_COMPONENT(Bonuses) { type.Base<VDBehaviour>(); }

}  // namespace kuji
