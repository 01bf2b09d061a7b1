#pragma once

namespace engine {

class Engine;

// An engine module taking part in the frame (physics, navigation, tweens, animators, audio...).
// Each hook runs at its fixed place in the frame order; the defaults do nothing.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;

    virtual void Input() {}                      // 1. input events
    virtual void PhysicsStep(float fixedDt) {}   // 2. after physics-step calls: simulate, sync, contacts
    virtual void Navigation(float dt) {}         // 4. agents move
    virtual void Tweens(float dt, float unscaledDt) {}  // 6.
    virtual void Animation(float dt) {}          // 7.
    virtual void EndOfFrame() {}                 // after 9, destructions done
    virtual void ApplicationQuit() {}            // before the scene is torn down
};

}  // namespace engine
