/*
 * Passes shake requests on to the handler, which does the shaking in its own updates, and keeps
 * track of the camera to shake.
 */
#include "game/flow/Cam.h"

#include "engine/core/Serialization.h"
#include "engine/render/Camera.h"
#include "game/flow/ShakeEffectHandler.h"

namespace kuji {

void Cam::Shake(float duration, float delay, int repeat, float strength, float step) {
    ShakeEffectHandler* handler = effectHandler.Get();
    if (!handler) return;
    handler->cameraToShake = vdCamera;
    handler->shakeDuration = duration;
    handler->shakeDelay = delay;
    handler->shakeRepeat = repeat;
    handler->shakeStrength = strength;
    handler->shakeStep = step;
    // Activated last, so a handler that was inactive starts with all of the new values in place.
    handler->GetNode()->SetActive(true);
}

void Cam::UseCameraOf(engine::Node& root) {
    // A root without a camera leaves the previous one in use.
    if (engine::Camera* camera = root.GetComponentInChildren<engine::Camera>(true)) vdCamera = camera;
}

KUJI_REGISTER_COMPONENT(Cam) {
    type.Base<VDBehaviour>().Field("vdCamera", &Cam::vdCamera).Field("effectHandler", &Cam::effectHandler);
}

}  // namespace kuji
