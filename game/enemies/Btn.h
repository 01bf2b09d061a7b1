#pragma once
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventCall.h"
#include "game/framework/VDBehaviour.h"

namespace engine {
class Collider;
class MeshRenderer;
}  // namespace engine

namespace kuji {

// A pressure button on the floor: a power that touches it presses it, which runs its level
// events (spikes rising, a door opening...). It turns green and sinks; one that resets turns red
// and rises again, ready for the next press.
class Btn : public VDBehaviour {
public:
    static constexpr float ANIMATION_DURATION = 0.5f;
    static constexpr float EMISSION_DURATION = 0.25f;  // the glow turns green faster than the cap
    static constexpr float SCALE_DURATION = 1.0f;
    static constexpr float PRESSED_HEIGHT = 1.1f;      // y scale of the pressed cap
    static constexpr float RAISED_HEIGHT = 1.8f;       // y scale of a cap ready to be pressed
    static constexpr float EFFECT_RISE = 0.15f;

    engine::Ref<engine::MeshRenderer> btn;
    engine::Ref<engine::Node> scaler;
    bool canReset = false;
    float resetTimer = 1.0f;
    std::vector<engine::EventCall> onInteract;
    bool activated = false;

    void Start() override;
    void OnTriggerEnter(engine::Collider* other) override;

    // The press: the level events, then the pressed look.
    void Press();
    void Interact();
    void Reset();
    // For level data that wants to see a button work.
    void Debugger();

private:
    void ShowPressedEffect();
};

}  // namespace kuji
