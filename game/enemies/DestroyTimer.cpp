/*
 * Queues its own node for delayed destruction in Awake, so `timer` has to be set before then.
 */
#include "game/enemies/DestroyTimer.h"

#include "engine/core/Engine.h"
#include "engine/core/Serialization.h"

namespace kuji {

void DestroyTimer::Awake() {
    VDBehaviour::Awake();
    engine::Destroy(GetNode(), timer);
}

KUJI_REGISTER_COMPONENT(DestroyTimer) { type.Base<VDBehaviour>().Field("timer", &DestroyTimer::timer); }

}  // namespace kuji
