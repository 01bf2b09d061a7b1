#pragma once
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "game/framework/VDBehaviour.h"

namespace engine {
class Rigidbody;
}

namespace kuji {

// A floating bubble: it pops into view from a fraction of its size and cancels gravity on its
// body, so it drifts in a straight line. Catching an enemy is the enemy's own reaction.
class Bubble : public VDBehaviour {
public:
    static constexpr float START_SCALE_MIN = 0.15f;
    static constexpr float START_SCALE_MAX = 0.25f;
    static constexpr float GROW_MIN = 0.3f;  // seconds back to the configured scale
    static constexpr float GROW_MAX = 0.4f;

    engine::Ref<engine::Rigidbody> _rigidbody;
    engine::Vec3 _initialScale{1.0f};

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
};

}  // namespace kuji
