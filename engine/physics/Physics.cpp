/*
 * Forwards static calls from game code to the physics world of the current engine, keeping no
 * state of its own.
 */
#include "engine/physics/Physics.h"

#include "engine/core/Engine.h"

namespace engine {

// Looked up anew on each call, so a change of current engine takes effect at once; there must be
// one.
PhysicsWorld& Physics::World() { return Engine::Current().GetSystem<PhysicsWorld>(); }

std::optional<RaycastHit> Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                           uint32_t layerMask, bool includeTriggers) {
    return World().Raycast(origin, direction, maxDistance, layerMask, includeTriggers);
}

int Physics::OverlapSphere(const Vec3& centre, float radius, Collider** buffer, int capacity, uint32_t layerMask,
                           bool includeTriggers) {
    return World().OverlapSphere(centre, radius, buffer, capacity, layerMask, includeTriggers);
}

Vec3 Physics::Gravity() { return World().Gravity(); }

}  // namespace engine
