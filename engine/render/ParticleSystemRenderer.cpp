/*
 * Computes the boxes that enclose a particle system's live particles, in the node's space or in
 * the world. Both bounds methods look up the ParticleSystem on the same node at each call, then
 * hand ParticleBounds a conversion from the space the particles are simulated in to the space
 * asked for.
 */
#include "engine/render/ParticleSystemRenderer.h"

#include <algorithm>

#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderBounds.h"

namespace engine {

namespace {

// Particle positions as `toSpace` turns them, grown by the largest particle's half size.
template <class Convert>
Bounds ParticleBounds(const ParticleSystem* system, Convert toSpace) {
    // Without a system or particles the box has no extent. The false flag marks the point as the
    // node's origin, not a particle: it stays zero for local bounds and becomes the node's
    // position for world bounds.
    if (!system || system->Particles().empty()) return Bounds{toSpace(Vec3{0.0f}, false), Vec3{0.0f}};
    std::vector<Vec3> points;
    float largest = 0.0f;
    for (const Particle& p : system->Particles()) {
        points.push_back(toSpace(p.position, true));
        largest = std::max(largest, p.size);
    }
    Bounds bounds = render::BoundsOfPoints(points);
    // Positions are particle centres, so one margin taken from the largest particle widens the
    // whole box: sizes 1 and 3 add 1.5 on each side.
    bounds.extents += Vec3{0.5f * largest};
    return bounds;
}

}  // namespace

ParticleSystem* ParticleSystemRenderer::System() const { return GetNode() ? GetNode()->GetComponent<ParticleSystem>() : nullptr; }

Bounds ParticleSystemRenderer::LocalBounds() const {
    const ParticleSystem* system = System();
    bool world = system && system->simulationSpace == ParticleSimulationSpace::World;
    Node* node = GetNode();
    return ParticleBounds(system, [&](const Vec3& p, bool particle) {
        // `node` is dereferenced only when a system was found, and System() finds one only through
        // a non-null node.
        return particle && world ? node->InverseTransformPoint(p) : p;
    });
}

Bounds ParticleSystemRenderer::WorldBounds() const {
    const ParticleSystem* system = System();
    // Past this point the particles are simulated in world space, so their positions pass through
    // unconverted.
    if (!system || system->simulationSpace == ParticleSimulationSpace::Local) return Renderer::WorldBounds();
    Node* node = GetNode();
    return ParticleBounds(system, [&](const Vec3& p, bool particle) { return particle ? p : node->Position(); });
}

KUJI_REGISTER_COMPONENT(ParticleSystemRenderer) {
    RegisterEnum<ParticleRenderMode>(
        {{"Billboard", ParticleRenderMode::Billboard}, {"Stretched", ParticleRenderMode::Stretched}});
    type.Base<Renderer>().Field("renderMode", &ParticleSystemRenderer::renderMode);
}

}  // namespace engine
