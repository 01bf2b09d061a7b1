#include "game/flow/ShakeEffectHandler.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Serialization.h"
#include "engine/core/Time.h"
#include "engine/math/Random.h"
#include "engine/render/Camera.h"

namespace kuji {

void ShakeEffectHandler::OnEnable() {
    _wait = shakeDelay;
    _running = false;
}

void ShakeEffectHandler::Begin() {
    _running = true;
    _t = 0.0f;
    _sign = 1.0f;
    _stepTimer = 0.0f;
    _offset = 0.0f;
    _passesLeft = shakeRepeat;
    if (randomDirection) _angle = engine::Random::Range(0.0f, 180.0f);
}

engine::Vec3 ShakeEffectHandler::WorldOffset() const {
    engine::Camera* camera = cameraToShake.Get();
    if (!camera || _offset == 0.0f) return engine::Vec3{0.0f};
    engine::Vec3 local = randomDirection ? engine::Vec3{std::cos(_angle * engine::math::kDeg2Rad),
                                                        std::sin(_angle * engine::math::kDeg2Rad), 0.0f}
                                         : engine::math::SafeNormalize(fixedDirection);
    return camera->GetNode()->TransformDirection(local) * _offset;
}

void ShakeEffectHandler::Publish() {
    if (engine::Camera* camera = cameraToShake.Get()) camera->drawOffset = WorldOffset();
}

void ShakeEffectHandler::Update() {
    float dt = engine::Time::DeltaTime();
    if (!_running) {
        _wait -= dt;
        if (_wait > 0.0f) return;
        Begin();
    }
    if (_t >= shakeDuration) {
        _offset = 0.0f;
        Publish();
        _running = false;
        GetNode()->SetActive(false);
        return;
    }
    _stepTimer += dt;
    if (_stepTimer > shakeStep) {
        _stepTimer = 0.0f;
        _offset = shakeStrength * (1.0f - std::min(1.0f, _t / shakeDuration)) * _sign;
        float previous = _sign;
        _sign = -_sign;
        if (previous < 0.0f && _sign > 0.0f && randomDirection) _angle = engine::Random::Range(0.0f, 180.0f);
    }
    _t += dt;
    if (_t >= shakeDuration && _passesLeft - 1 > 0) {
        --_passesLeft;
        _t -= shakeDuration;
    }
    Publish();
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
