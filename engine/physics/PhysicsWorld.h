#pragma once
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/math/Math.h"
#include "engine/core/Layers.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class BulletScene;
class Collider;
class Engine;

// The physics module of one engine: engine.GetSystem<PhysicsWorld>(). Every due fixed step (after
// the scripts' physics-step calls) it pushes moved nodes and changed components into the
// simulation, applies kinematic moves and forces, simulates one step, writes the bodies' poses
// back to their nodes and then makes the contact calls (trigger and collision enter / stay / exit)
// on the scripts of both colliders' nodes and of their bodies' nodes.
//
// A collider leaving the world (disabled, deactivated, destroyed) while touching something gets
// its exit calls at that moment, while it still exists; nothing reaches it afterwards.
//
// Queries see the world as of the last step (or the last SyncTransforms).
class PhysicsWorld : public EngineSystem {
public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();
    // Rays "without a limit" stop at this distance.
    static constexpr float kMaxRayDistance = 10000.0f;

    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void PhysicsStep(float fixedDt) override;

    // First hit along the ray, or nothing. `direction` need not be normalised.
    std::optional<RaycastHit> Raycast(const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
                                      uint32_t layerMask = Layers::kAll, bool includeTriggers = true);
    // Every hit along the ray, nearest first.
    std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
                                       uint32_t layerMask = Layers::kAll, bool includeTriggers = true);
    // Colliders touching the sphere, written into `buffer`; returns how many were written, at most
    // `capacity`. Allocates nothing.
    int OverlapSphere(const Vec3& centre, float radius, Collider** buffer, int capacity,
                      uint32_t layerMask = Layers::kAll, bool includeTriggers = true);

    // Pushes node moves, component changes and new colliders into the simulation now, so that
    // queries see them before the next step.
    void SyncTransforms();

    Vec3 Gravity() const;
    void SetGravity(const Vec3& gravity);

    // Figures for tests and benchmarks.
    size_t ColliderCount() const;
    size_t BodyCount() const;
    size_t TouchingPairCount() const;
    uint64_t StepCount() const;
    // Colliders and bodies synced into the simulation so far: only those that changed are.
    uint64_t ColliderSyncCount() const;
    uint64_t BodySyncCount() const;

    BulletScene& Internals() { return *scene_; }

private:
    std::unique_ptr<BulletScene> scene_;
};

}  // namespace engine
