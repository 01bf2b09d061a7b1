#pragma once
#include "engine/render/Renderer.h"

namespace engine {

class ParticleSystem;

enum class ParticleRenderMode { Billboard, Stretched };

// Draws the particles of the ParticleSystem on the same node with its first material (as camera-
// facing squares of the particle's size, tinted by ParticleSystem::ColorOf; Stretched draws them
// drawn out along their velocity).
class ParticleSystemRenderer : public Renderer {
public:
    ParticleRenderMode renderMode = ParticleRenderMode::Billboard;

    RendererKind Kind() const override { return RendererKind::Particles; }
    ParticleSystem* System() const;
    Bounds LocalBounds() const override;
    Bounds WorldBounds() const override;
};

}  // namespace engine
