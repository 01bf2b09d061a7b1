/*
 * Turns Bullet's collision objects back into engine colliders. An object and child index resolve
 * to a slot, by which a collider is filtered, located or reported as a hit. Only the filter checks
 * the slot's range.
 */
#include "engine/physics/internal/BulletTables.h"

#include "engine/physics/RaycastHit.h"

namespace engine {

using bullet::kNoSlot;

int BulletTables::ColliderOf(const btCollisionObject* object, int childIndex) const {
    int own = object->getUserIndex();
    if (own != kNoSlot) return own;
    // Index 2 holds the body slot plus one: 3 means bodies[2], 0 or less no body.
    int bodySlot = object->getUserIndex2() - 1;
    if (bodySlot < 0 || bodySlot >= static_cast<int>(bodies.size())) return kNoSlot;
    const std::vector<int>& solids = bodies[bodySlot].solids;
    if (solids.empty()) return kNoSlot;
    // A lone solid answers for whatever child index comes in; its slot is -1 once removed.
    if (childIndex < 0 || solids.size() == 1) return solids[0];
    return childIndex < static_cast<int>(solids.size()) ? solids[childIndex] : kNoSlot;
}

bool BulletTables::ColliderMatches(int slot, uint32_t layerMask, bool includeTriggers) const {
    if (slot < 0 || slot >= static_cast<int>(colliders.size())) return false;
    const ColliderEntry& entry = colliders[slot];
    // The layer must be 0 to 31; layer 3 tests mask value 8.
    return entry.live && (layerMask & (1u << entry.layer)) && (includeTriggers || !entry.trigger);
}

btTransform BulletTables::ColliderPoseInWorld(int slot) const {
    const ColliderEntry& entry = colliders[slot];
    if (entry.object) return entry.object->getWorldTransform();
    const BodyEntry& body = bodies[entry.body];
    // Undoing shapeOffset gives the node's pose, the frame offset is in; the owner body must be
    // built.
    return body.body->getWorldTransform() * body.shapeOffset.inverse() * entry.offset;
}

RaycastHit BulletTables::MakeHit(int slot, float distance, const Vec3& point, const Vec3& normal) const {
    RaycastHit hit;
    hit.point = point;
    hit.normal = normal;
    hit.distance = distance;
    hit.collider = colliders[slot].collider;
    int body = colliders[slot].body;
    hit.rigidbody = body != kNoSlot ? bodies[body].rigidbody : nullptr;
    return hit;
}

}  // namespace engine
