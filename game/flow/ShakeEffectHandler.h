#pragma once
#include "engine/core/Ref.h"
#include "engine/core/Script.h"
#include "engine/math/Math.h"

namespace engine {
class Camera;
}

namespace kuji {

// Shakes a camera: the offset alternates in sign every `shakeStep` seconds with an amplitude
// falling from `shakeStrength` to 0 over `shakeDuration`, for `shakeRepeat` passes. The offset is
// applied while drawing only, so the camera never moves for good. Its node is active while it
// shakes and deactivates itself at the end.
class ShakeEffectHandler : public engine::Script {
public:
    engine::Ref<engine::Camera> cameraToShake;
    float shakeDuration = 0.2f;
    float shakeDelay = 0.0f;
    int shakeRepeat = 1;
    float shakeStrength = 0.05f;
    float shakeStep = 0.03f;
    bool randomDirection = true;
    engine::Vec3 fixedDirection{1.0f, 0.0f, 0.0f};  // in the camera's view plane (x right, y up)

    float Offset() const { return _offset; }
    // The displacement, in world space, that drawing adds to the camera this frame.
    engine::Vec3 WorldOffset() const;

    void OnEnable() override;
    void Update() override;

private:
    void Begin();
    void Publish();

    float _wait = 0.0f;
    float _t = 0.0f;
    float _sign = 1.0f;
    float _stepTimer = 0.0f;
    float _offset = 0.0f;
    float _angle = 0.0f;  // degrees in the view plane
    int _passesLeft = 0;
    bool _running = false;
};

}  // namespace kuji
