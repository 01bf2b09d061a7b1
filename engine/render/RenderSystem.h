#pragma once
#include <algorithm>
#include <vector>

#include "engine/core/EngineSystem.h"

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

    const std::vector<Renderer*>& Renderers() const { return renderers_; }
    const std::vector<Camera*>& Cameras() const { return cameras_; }
    const std::vector<Light*>& Lights() const { return lights_; }
    const std::vector<ParticleSystem*>& ParticleSystems() const { return particles_; }

    // The camera tagged "MainCamera" that was enabled first, else the first enabled camera.
    Camera* MainCamera() const;
    // Cameras in drawing order: lower depth first, then enable order.
    std::vector<Camera*> CamerasByDepth() const;
    // The renderers `camera` draws (its culling mask, its frustum), ordered by sorting layer, then
    // order in layer, then enable order.
    std::vector<Renderer*> RenderersFor(const Camera& camera) const;

    // The system of the engine `component` belongs to (created on first use); null without engine.
    static RenderSystem* Of(const Component& component);

    void Add(Renderer* renderer) { Join(renderers_, renderer); }
    void Remove(Renderer* renderer) { Leave(renderers_, renderer); }
    void Add(Camera* camera) { Join(cameras_, camera); }
    void Remove(Camera* camera) { Leave(cameras_, camera); }
    void Add(Light* light) { Join(lights_, light); }
    void Remove(Light* light) { Leave(lights_, light); }
    void Add(ParticleSystem* system) { Join(particles_, system); }
    void Remove(ParticleSystem* system) { Leave(particles_, system); }
    void Add(Constraint* constraint) { Join(constraints_, constraint); }
    void Remove(Constraint* constraint) { Leave(constraints_, constraint); }

private:
    template <class T>
    static void Join(std::vector<T*>& list, T* item) {
        if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
    }
    template <class T>
    static void Leave(std::vector<T*>& list, T* item) {
        auto it = std::find(list.begin(), list.end(), item);
        if (it != list.end()) list.erase(it);
    }

    std::vector<Renderer*> renderers_;
    std::vector<Camera*> cameras_;
    std::vector<Light*> lights_;
    std::vector<ParticleSystem*> particles_;
    std::vector<Constraint*> constraints_;
};

}  // namespace engine
