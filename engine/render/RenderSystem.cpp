/*
 * Runs the per-frame steps for particles and constraints and answers which cameras and renderers
 * take part in drawing. The queries read lists kept in enable order, and that order settles ties,
 * so sorting works on separate vectors and is stable.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Constraint.h"
#include "engine/render/Renderer.h"

namespace engine {

RenderSystem* RenderSystem::Of(const Component& component) {
    Node* node = component.GetNode();
    Engine* engine = node && node->GetScene() ? node->GetScene()->GetEngine() : nullptr;
    // A component outside any scene, or in a scene without an engine, falls back to the current
    // engine if there is one.
    if (!engine && Engine::HasCurrent()) engine = &Engine::Current();
    return engine ? &engine->GetSystem<RenderSystem>() : nullptr;
}

void RenderSystem::Animation(float dt) {
    // Particle systems run no game code, so the list cannot change under this loop.
    for (ParticleSystem* system : particles_.Items()) system->Advance(dt);
}

void RenderSystem::EndOfFrame() {
    // Positions first, so that look-at constraints aim from where their nodes now are.
    for (Constraint* constraint : constraints_.Items()) constraint->Apply();
}

Camera* RenderSystem::MainCamera() const {
    const std::vector<Camera*>& cameras = cameras_.Items();
    // The list is in enable order, so the first match is the tagged camera enabled earliest.
    for (Camera* camera : cameras)
        if (camera->GetNode()->CompareTag("MainCamera")) return camera;
    return cameras.empty() ? nullptr : cameras.front();
}

std::vector<Camera*> RenderSystem::CamerasByDepth() const {
    // A copy, so that sorting leaves the registered order alone. Depths 1, 0, 1 come out as the
    // second camera, then the first and third.
    std::vector<Camera*> ordered = cameras_.Items();
    std::stable_sort(ordered.begin(), ordered.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return ordered;
}

std::vector<Renderer*> RenderSystem::RenderersFor(const Camera& camera) const {
    Frustum frustum = camera.ViewFrustum();
    std::vector<Renderer*> drawn;
    // The layer test comes first, so bounds are worked out only for renderers on layers this
    // camera draws.
    for (Renderer* renderer : renderers_.Items())
        if (camera.DrawsLayer(renderer->GetNode()->Layer()) && frustum.Intersects(renderer->WorldBounds()))
            drawn.push_back(renderer);
    // The sorting order matters only within one layer: layer 0 with order 9 still precedes layer 1
    // with order 0.
    std::stable_sort(drawn.begin(), drawn.end(), [](const Renderer* a, const Renderer* b) {
        if (a->sortingLayer != b->sortingLayer) return a->sortingLayer < b->sortingLayer;
        return a->sortingOrder < b->sortingOrder;
    });
    return drawn;
}

}  // namespace engine
