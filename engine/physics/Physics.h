/*
 * Lets game code query physics without holding an engine or a world. Each query has the meaning of
 * the PhysicsWorld method it forwards to.
 */
#pragma once
#include <optional>

#include "engine/physics/PhysicsWorld.h"

namespace engine {

// Queries on the current engine's physics world, for game code.
class Physics {
public:
    static std::optional<RaycastHit> Raycast(const Vec3& origin, const Vec3& direction,
                                             float maxDistance = PhysicsWorld::kInfinity,
                                             uint32_t layerMask = Layers::kAll, bool includeTriggers = true);
    // The caller owns `buffer`, which needs room for `capacity` pointers.
    static int OverlapSphere(const Vec3& centre, float radius, Collider** buffer, int capacity,
                             uint32_t layerMask = Layers::kAll, bool includeTriggers = true);
    static Vec3 Gravity();
    static PhysicsWorld& World();
};

}  // namespace engine
