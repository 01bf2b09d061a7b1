#pragma once
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "game/framework/VDBehaviour.h"

namespace engine {
class Camera;
}

namespace kuji {

class ShakeEffectHandler;

// Holds the level camera and shakes it on heavy impacts.
class Cam : public VDBehaviour {
public:
    engine::Ref<engine::Camera> vdCamera;
    engine::Ref<ShakeEffectHandler> effectHandler;

    // Replaces a running shake's parameters instead of restarting it.
    void Shake(float duration, float delay, int repeat, float strength, float step);
    // Takes the first camera below `root` (a newly built character).
    void UseCameraOf(engine::Node& root);
};

}  // namespace kuji
