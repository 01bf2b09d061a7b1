#pragma once
#include "engine/core/Ref.h"
#include "engine/core/Script.h"
#include "engine/math/Math.h"

namespace engine {
class Camera;
}

namespace kuji {

// The screen-effects kit's camera shake. Activating its node starts a shake: after
// `shakeDelay`, the offset alternates in sign every `shakeStep` seconds with an amplitude falling
// from `shakeStrength` to 0 over `shakeDuration`, for `shakeRepeat` passes; then the node
// deactivates itself. The parameters are read live, so values written during a shake take over
// the running one. The offset reaches the camera through its draw offset only, so the camera
// never moves for good.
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
    bool Shaking() const { return _running; }
    // The displacement, in world space, that drawing adds to the camera now.
    engine::Vec3 WorldOffset() const;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void LateUpdate() override;

private:
    void Begin();
    void Advance(float dt);
    void Finish();
    void Publish();
    void DrawDirection();
    void ClearCamera(engine::Camera* camera);

    float _waited = 0.0f;
    float _t = 0.0f;
    float _sign = 1.0f;
    float _stepTimer = 0.0f;
    float _offset = 0.0f;
    float _angle = 0.0f;  // degrees in the view plane
    int _passesDone = 0;
    bool _running = false;
    engine::Ref<engine::Camera> _shaken;  // the camera whose draw offset we last wrote
};

}  // namespace kuji
