/*
 * Puts a thin wall between the engine and the Bullet simulation. PhysicsWorld owns one BulletScene
 * for its whole life and passes each call on to it, so users of the header need no Bullet types.
 * Colliders, bodies and joints go round these calls and reach the same scene through Internals().
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/physics/internal/BulletScene.h"

namespace engine {

PhysicsWorld::PhysicsWorld(Engine& engine) : scene_(std::make_unique<BulletScene>(engine)) {}

// Defined here, where BulletScene is a complete type; the unique_ptr could not delete it from the
// header.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::PhysicsStep(float fixedDt) { scene_->Step(fixedDt); }

std::optional<RaycastHit> PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                uint32_t layerMask, bool includeTriggers) {
    return scene_->Raycast(origin, direction, maxDistance, layerMask, includeTriggers);
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                 uint32_t layerMask, bool includeTriggers) {
    return scene_->RaycastAll(origin, direction, maxDistance, layerMask, includeTriggers);
}

int PhysicsWorld::OverlapSphere(const Vec3& centre, float radius, Collider** buffer, int capacity,
                                uint32_t layerMask, bool includeTriggers) {
    return scene_->OverlapSphere(centre, radius, buffer, capacity, layerMask, includeTriggers);
}

// Call this between moving a node and a query that must see the move in the same step.
void PhysicsWorld::SyncTransforms() { scene_->SyncTransforms(); }

Vec3 PhysicsWorld::Gravity() const { return scene_->Gravity(); }
void PhysicsWorld::SetGravity(const Vec3& gravity) { scene_->SetGravity(gravity); }
size_t PhysicsWorld::ColliderCount() const { return scene_->ColliderCount(); }
size_t PhysicsWorld::BodyCount() const { return scene_->BodyCount(); }
size_t PhysicsWorld::TouchingPairCount() const { return scene_->TouchingPairCount(); }
uint64_t PhysicsWorld::StepCount() const { return scene_->StepCount(); }
// A running total: subtract two readings to get the syncs in between.
uint64_t PhysicsWorld::ColliderSyncCount() const { return scene_->ColliderSyncCount(); }
uint64_t PhysicsWorld::BodySyncCount() const { return scene_->BodySyncCount(); }

}  // namespace engine
