#pragma once
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "game/framework/VDBehaviour.h"

namespace kuji {

// Ki orbs a fallen enemy (or a ki crate) releases when this object shows: they burst upwards,
// rest a moment, then jump onto the ninja and fill the in-game screen's ki gauge. Every timer
// belongs to the generator, so its orbs stop where they are if it goes first.
class KiGenerator : public VDBehaviour {
public:
    static constexpr float WAIT_MIN = 0.8f, WAIT_MAX = 1.5f;
    static constexpr float EFFECT_AFTER = 0.8f;  // the sparkle, this long after the wait
    static constexpr float JUMP_HEIGHT = 1.0f;
    static constexpr float JUMP_DURATION = 0.5f;

    int nbKi = 0;
    engine::Vec3 range{0.0f};  // per-axis bound of each orb's push
    engine::Ref<engine::Node> BallEnergy;

    void OnEnable() override;

    // An orb has reached the ninja.
    void EffectKi(engine::Node* ki);

private:
    void Release(const engine::Node& orb);
    void FlyToPlayer(const engine::Ref<engine::Node>& orb, float wait);
    void Sparkle(const engine::Ref<engine::Node>& orb);

    bool _released = false;
};

}  // namespace kuji
