/*
 * Shakes a camera for as long as the handler's node is active. Update first waits out the delay,
 * then Advance computes a signed, fading offset; LateUpdate turns it into a world-space vector and
 * writes it to the camera's draw offset. When the last pass is over, Finish deactivates the node,
 * and activating it again starts afresh.
 */
#include "game/flow/ShakeEffectHandler.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Serialization.h"
#include "engine/core/Time.h"
#include "engine/math/Random.h"
#include "engine/render/Camera.h"

namespace kuji {

void ShakeEffectHandler::OnEnable() {
    _waited = 0.0f;
    _running = false;
    _offset = 0.0f;
}

void ShakeEffectHandler::OnDisable() {
    _running = false;
    _offset = 0.0f;
    // Covers a node switched off in the middle of a shake: without this the camera would keep its
    // last displacement.
    ClearCamera(_shaken.Get());
    _shaken = nullptr;
}

void ShakeEffectHandler::Begin() {
    _running = true;
    _t = 0.0f;
    _sign = 1.0f;
    _stepTimer = 0.0f;
    _offset = 0.0f;
    _passesDone = 0;
    if (randomDirection) DrawDirection();
}

// Half a circle is enough, because the alternating sign of the offset covers the opposite
// directions.
void ShakeEffectHandler::DrawDirection() { _angle = engine::Random::Range(0.0f, 180.0f); }

void ShakeEffectHandler::Update() {
    float dt = engine::Time::DeltaTime();
    if (!_running) {
        // The delay is compared with its current value, so a later request's delay counts.
        _waited += dt;
        if (_waited < shakeDelay) return;
        Begin();
    }
    Advance(dt);
}

void ShakeEffectHandler::Advance(float dt) {
    // Also keeps the division below away from zero: a duration of 0 ends the shake here on the
    // first step.
    if (_t >= shakeDuration) {
        Finish();
        return;
    }
    _stepTimer += dt;
    if (_stepTimer > shakeStep) {
        _stepTimer = 0.0f;
        // With the default strength 0.05 and duration 0.2, a step at 0.1 s gives 0.05 * (1 - 0.5)
        // = 0.025, positive or negative by turns.
        _offset = shakeStrength * (1.0f - std::min(1.0f, _t / shakeDuration)) * _sign;
        bool backToPositive = _sign < 0.0f;
        _sign = -_sign;
        if (backToPositive && randomDirection) DrawDirection();
    }
    _t += dt;
    // With shakeRepeat 3 the test gives 2, 1 and then 0, so two restarts follow the first pass.
    // Subtracting the duration instead of zeroing the time carries the overshoot into the next
    // pass.
    if (_t >= shakeDuration && shakeRepeat - (_passesDone + 1) > 0) {
        ++_passesDone;
        _t -= shakeDuration;
    }
}

void ShakeEffectHandler::Finish() {
    _offset = 0.0f;
    _running = false;
    // LateUpdate will not run once the node is inactive, so the zero offset is written here.
    Publish();
    GetNode()->SetActive(false);
}

// After the frame's moves, so the offset follows the camera's final pose.
void ShakeEffectHandler::LateUpdate() { Publish(); }

engine::Vec3 ShakeEffectHandler::WorldOffset() const {
    engine::Camera* camera = cameraToShake.Get();
    if (!camera || _offset == 0.0f) return engine::Vec3{0.0f};
    engine::Vec3 local = randomDirection ? engine::Vec3{std::cos(_angle * engine::math::kDeg2Rad),
                                                        std::sin(_angle * engine::math::kDeg2Rad), 0.0f}
                                         : engine::math::SafeNormalize(fixedDirection);
    // The direction is chosen in the camera's own axes and turned into world space, so the shake
    // stays in the view plane however the camera is rotated.
    return camera->GetNode()->TransformDirection(local) * _offset;
}

void ShakeEffectHandler::ClearCamera(engine::Camera* camera) {
    if (camera) camera->drawOffset = engine::Vec3{0.0f};
}

void ShakeEffectHandler::Publish() {
    engine::Camera* camera = cameraToShake.Get();
    if (_shaken.Get() != camera) {
        ClearCamera(_shaken.Get());  // the shake moved on to another camera
        _shaken = camera;
    }
    // Assigned rather than added, so offsets never pile up from frame to frame.
    if (camera) camera->drawOffset = WorldOffset();
}

KUJI_REGISTER_COMPONENT(ShakeEffectHandler) {
    type.Base<engine::Script>()
        .Field("cameraToShake", &ShakeEffectHandler::cameraToShake)
        .Field("shakeDuration", &ShakeEffectHandler::shakeDuration)
        .Field("shakeDelay", &ShakeEffectHandler::shakeDelay)
        .Field("shakeRepeat", &ShakeEffectHandler::shakeRepeat)
        .Field("shakeStrength", &ShakeEffectHandler::shakeStrength)
        .Field("shakeStep", &ShakeEffectHandler::shakeStep)
        .Field("randomDirection", &ShakeEffectHandler::randomDirection)
        .Field("fixedDirection", &ShakeEffectHandler::fixedDirection);
}

}  // namespace kuji
