#pragma once
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "game/framework/VDBehaviour.h"

namespace engine {
class ParticleSystem;
}

namespace kuji {

// The fire punch for its stored level: one flame per level, and a bigger burst on the hit.
class FirePunchUpgrade : public VDBehaviour {
public:
    engine::Ref<engine::ParticleSystem> fxHit;
    std::vector<engine::Ref<engine::Node>> fx;

    void Awake() override;
};

}  // namespace kuji
