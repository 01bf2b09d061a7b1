/*
 * Queues one tween as the component awakes: after the delay, the node's scale moves linearly to
 * finalScale over the duration, with no further work per frame.
 */
#include "game/flow/RunTimeScale.h"

#include "engine/core/Serialization.h"
#include "engine/tween/Tweening.h"

namespace kuji {

void RunTimeScale::Awake() {
    VDBehaviour::Awake();
    engine::tween::Scale(GetNode(), finalScale, duration).SetDelay(delay).SetEase(engine::tween::Ease::Linear);
}

KUJI_REGISTER_COMPONENT(RunTimeScale) {
    type.Base<VDBehaviour>()
        .Field("finalScale", &RunTimeScale::finalScale)
        .Field("delay", &RunTimeScale::delay)
        .Field("duration", &RunTimeScale::duration);
}

}  // namespace kuji
