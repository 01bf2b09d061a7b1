#pragma once
#include "engine/core/Ref.h"
#include "game/framework/VDBehaviour.h"

namespace engine {
class SphereCollider;
}

namespace kuji {

// A bumper that sweeps its sphere collider forward along its line, then clears its object away.
class LineBumper : public VDBehaviour {
public:
    static constexpr float SWEEP_END = 1.0f;       // z of the collider's centre at the end
    static constexpr float SWEEP_DURATION = 0.2f;
    static constexpr float LINGER_AFTER_SWEEP = 1.0f;

    engine::Ref<engine::SphereCollider> sphereCollider;

    void Awake() override;
};

}  // namespace kuji
