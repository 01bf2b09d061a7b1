#pragma once
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/EnableOrderList.h"

namespace engine {

class Camera;
class Component;
class Engine;
class Light;
class ParticleSystem;
class Constraint;
class Renderer;

// The drawing side's view of one engine: every enabled renderer, camera and light (in the order
// they were enabled), plus the two frame steps of the render data: particle systems advance with
// the animators (game time), constraints are applied at the end of the frame, after every
// movement and before drawing.
class RenderSystem : public EngineSystem {
public:
    explicit RenderSystem(Engine& engine) {}

    void Animation(float dt) override;
    void EndOfFrame() override;

    const std::vector<Renderer*>& Renderers() const { return renderers_.Items(); }
    const std::vector<Camera*>& Cameras() const { return cameras_.Items(); }
    const std::vector<Light*>& Lights() const { return lights_.Items(); }
    const std::vector<ParticleSystem*>& ParticleSystems() const { return particles_.Items(); }

    // The camera tagged "MainCamera" that was enabled first, else the first enabled camera.
    Camera* MainCamera() const;
    // Cameras in drawing order: lower depth first, then enable order.
    std::vector<Camera*> CamerasByDepth() const;
    // The renderers `camera` draws (its culling mask, its frustum), ordered by sorting layer, then
    // order in layer, then enable order.
    std::vector<Renderer*> RenderersFor(const Camera& camera) const;

    // The system of the engine `component` belongs to (created on first use); null without engine.
    static RenderSystem* Of(const Component& component);

    void Add(Renderer* renderer) { renderers_.Join(renderer); }
    void Remove(Renderer* renderer) { renderers_.Leave(renderer); }
    void Add(Camera* camera) { cameras_.Join(camera); }
    void Remove(Camera* camera) { cameras_.Leave(camera); }
    void Add(Light* light) { lights_.Join(light); }
    void Remove(Light* light) { lights_.Leave(light); }
    void Add(ParticleSystem* system) { particles_.Join(system); }
    void Remove(ParticleSystem* system) { particles_.Leave(system); }
    void Add(Constraint* constraint) { constraints_.Join(constraint); }
    void Remove(Constraint* constraint) { constraints_.Leave(constraint); }

private:
    EnableOrderList<Renderer> renderers_;
    EnableOrderList<Camera> cameras_;
    EnableOrderList<Light> lights_;
    EnableOrderList<ParticleSystem> particles_;
    EnableOrderList<Constraint> constraints_;
};

}  // namespace engine
