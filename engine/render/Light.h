#pragma once
#include "engine/core/Component.h"
#include "engine/math/Color.h"

namespace engine {

class RenderSystem;

enum class LightType { Directional, Point, Spot };

// A light for drawing: directional lights shine along their node's forward axis; point and spot
// lights from its position, up to `range` (spots within `spotAngle` degrees, full cone).
class Light : public Component {
public:
    LightType type = LightType::Directional;
    Color color = Color::white;
    float intensity = 1.0f;
    float range = 10.0f;
    float spotAngle = 30.0f;

    void OnEnable() override;
    void OnDisable() override;

private:
    RenderSystem* system_ = nullptr;
};

}  // namespace engine
