// Registration of the engine's own script base so content may name it.
#include "engine/core/Script.h"
#include "engine/core/Serialization.h"

namespace engine {

KUJI_REGISTER_COMPONENT(Script) {}

}  // namespace engine
