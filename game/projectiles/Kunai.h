#pragma once
#include "engine/core/Ref.h"
#include "game/framework/VDBehaviour.h"

namespace engine {
class FixedJoint;
}

namespace kuji {

// One thrown knife: pinned to a moving body it hits, planted where it hits still ground, and
// free to fall again once the body it was pinned to is gone.
class Kunai : public VDBehaviour {
public:
    engine::Ref<engine::FixedJoint> _joint;

    void Update() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
};

}  // namespace kuji
