#pragma once
#include <memory>
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/Script.h"
#include "engine/math/Color.h"

namespace engine {
class Material;
class MeshRenderer;
}  // namespace engine

namespace Shockwave {

// Drives a screen-space distortion material on the mesh of its object; other components animate
// `intensity` (the fire wave's heat ripple).
class ShockwaveEffect : public engine::Script {
public:
    static constexpr const char* SHADER = "Effects/DistortNormal";

    float intensity = 3.0f;
    engine::Color color{1.0f, 1.0f, 1.0f, 1.0f};
    float normalThreshold = 0.0f;
    std::string normalMap;  // picture id of the ripple's normal map

    void OnEnable() override;
    void Update() override;

    engine::Material* CurrentMaterial() const { return m_Material.get(); }

private:
    engine::MeshRenderer* MeshRenderer();
    void ApplyProperties();

    engine::Ref<engine::MeshRenderer> m_MeshRenderer;
    bool m_RendererLookedUp = false;
    std::shared_ptr<engine::Material> m_Material;

public:
    int m_SortingLayer = 0;
    int m_OrderInLayer = 0;
};

}  // namespace Shockwave
