/*
 * Declares the query side of the physics scene, which borrows the tables, world and broadphase by
 * reference and so must not outlive them.
 */
#pragma once
// Ray casts and sphere overlaps on the Bullet scene, as of the last step or sync.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/math/Math.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/internal/BulletTables.h"

namespace engine {

class Collider;

class BulletQueries {
public:
    BulletQueries(const BulletTables& tables, btCollisionWorld& world, btDbvtBroadphase& broadphase);

    // Gives the nearest hit, or none for a zero direction or a distance that is not positive.
    std::optional<RaycastHit> Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                      uint32_t layerMask, bool includeTriggers);
    std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                       uint32_t layerMask, bool includeTriggers);
    // Returns the number of colliders written to buffer; once capacity is reached, further ones
    // are left out.
    int OverlapSphere(const Vec3& centre, float radius, Collider** buffer, int capacity, uint32_t layerMask,
                      bool includeTriggers);

private:
    bool OverlapsSphere(int slot, const btVector3& centre, float radius) const;

    const BulletTables& tables_;
    btCollisionWorld& world_;
    btDbvtBroadphase& broadphase_;
    // Scratch space reused between overlap queries.
    mutable btAlignedObjectArray<const btDbvtNode*> queryStack_;
};

}  // namespace engine
