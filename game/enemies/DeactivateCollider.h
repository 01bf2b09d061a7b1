#pragma once
#include "engine/core/Ref.h"
#include "game/framework/VDBehaviour.h"

namespace engine {
class Collider;
}

namespace kuji {

// Switches its object's collider off `delay` seconds after each time the object shows: a
// power's blast hurts only at first.
class DeactivateCollider : public VDBehaviour {
public:
    float delay = 0.0f;
    engine::Ref<engine::Collider> _collider;

    void Awake() override;
    void OnEnable() override;
};

}  // namespace kuji
