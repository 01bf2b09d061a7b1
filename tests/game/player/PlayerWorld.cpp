/*
 * Registers CastProbe and its Probe operation under the name clip events use.
 */
#include "tests/game/player/PlayerWorld.h"

namespace player {

KUJI_REGISTER_COMPONENT(CastProbe) { type.Base<kuji::VDBehaviour>().Operation("Probe", &CastProbe::Probe); }

}  // namespace player
