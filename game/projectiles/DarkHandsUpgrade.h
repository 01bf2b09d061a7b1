#pragma once
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/render/Gradient.h"
#include "engine/render/Renderer.h"
#include "game/framework/VDBehaviour.h"

namespace engine {
class ParticleSystem;
}

namespace kuji {

// The dark hands for their stored level: the hands' material and the sparks' colours of the
// level, and an extra effect at levels 1 and 2.
class DarkHandsUpgrade : public VDBehaviour {
public:
    std::vector<engine::Ref<engine::Renderer>> renderers;
    std::vector<engine::Ref<engine::ParticleSystem>> particleSystems;
    std::vector<engine::MaterialSlot> handsColor;  // one per level
    std::vector<engine::Gradient> fxColors;        // one per level
    engine::Ref<engine::Node> fxUp2;
    engine::Ref<engine::Node> fxUp3;

    void Awake() override;
};

}  // namespace kuji
