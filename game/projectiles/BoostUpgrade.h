#pragma once
#include "engine/math/Color.h"
#include "engine/render/Gradient.h"
#include "game/framework/VDBehaviour.h"

namespace kuji {

// The boost's sparks for its stored level: denser from level 1, recoloured at level 2.
class BoostUpgrade : public VDBehaviour {
public:
    engine::Color color = engine::Color::white;
    engine::Gradient colorGradient;

    void Awake() override;
};

}  // namespace kuji
