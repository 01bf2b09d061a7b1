/*
 * Gives the object's mesh renderer a distortion material of its own whenever the component is
 * enabled, then copies the public fields into it on each update. Other components can therefore
 * change those fields at any time and see the result at the next update.
 */
#include "game/projectiles/ShockwaveEffect.h"

#include "engine/core/Serialization.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace Shockwave {

// The search runs once and its outcome is remembered even when it fails, so a renderer added after
// the first call is not picked up.
engine::MeshRenderer* ShockwaveEffect::MeshRenderer() {
    if (!m_RendererLookedUp) {
        m_MeshRenderer = GetNode()->GetComponent<engine::MeshRenderer>();
        m_RendererLookedUp = true;
    }
    return m_MeshRenderer.Get();
}

void ShockwaveEffect::OnEnable() {
    engine::MeshRenderer* renderer = MeshRenderer();
    if (!renderer) return;
    m_Material = std::make_shared<engine::Material>(SHADER);
    renderer->SetSharedMaterial(m_Material);
}

void ShockwaveEffect::Update() {
    engine::MeshRenderer* renderer = MeshRenderer();
    if (renderer) {
        renderer->sortingLayer = m_SortingLayer;
        renderer->sortingOrder = m_OrderInLayer;
    }
    if (!m_Material) return;
    // Puts the material back if something else has replaced it on the renderer; the property
    // changes would otherwise go to a material nobody draws.
    if (renderer && renderer->GetSharedMaterial() != m_Material.get()) renderer->SetSharedMaterial(m_Material);
    ApplyProperties();
}

// Needs an existing `m_Material`; Update checks that before calling.
void ShockwaveEffect::ApplyProperties() {
    m_Material->SetTexture("_MainTex", normalMap);
    m_Material->SetFloat("_Intensity", intensity);
    m_Material->SetColor("_Color", color);
    m_Material->SetFloat("_Threshold", normalThreshold);
}

KUJI_REGISTER_COMPONENT(ShockwaveEffect) {
    type.Base<engine::Script>()
        .Field("intensity", &ShockwaveEffect::intensity)
        .Field("color", &ShockwaveEffect::color)
        .Field("normalThreshold", &ShockwaveEffect::normalThreshold)
        .Field("normalMap", &ShockwaveEffect::normalMap)
        .Field("m_SortingLayer", &ShockwaveEffect::m_SortingLayer)
        .Field("m_OrderInLayer", &ShockwaveEffect::m_OrderInLayer);
}

}  // namespace Shockwave
