/*
 * Answers ray casts and sphere overlaps from Bullet's world. Bullet's ray test or the broadphase
 * trees propose objects by their layer bits; each is then mapped back to collider slots through
 * the shared tables, and the single collider is checked against the mask and the trigger flag.
 * That second check is needed because a body's filter group joins the layers of all its parts.
 * Nothing here updates poses, so results follow what Bullet holds at the time of the call.
 */
#include "engine/physics/internal/BulletQueries.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <algorithm>

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/internal/BulletConvert.h"
#include "engine/physics/internal/ShapeMath.h"

namespace engine {

using bullet::kNoSlot;
using ColliderEntry = bullet::ColliderEntry;

namespace {

// Works in two modes: with a hits list it records each accepted hit and leaves the ray at full
// length; without one it shortens the ray to the nearest hit so far. The list is borrowed and must
// outlive the ray test.
struct RayCollector : btCollisionWorld::RayResultCallback {
    struct Hit {
        int slot;
        float fraction;
        btVector3 normal;
    };
    const BulletTables& scene;
    uint32_t layerMask;
    bool includeTriggers;
    bool all;
    Hit best{-1, 1.0f, btVector3(0, 0, 0)};
    std::vector<Hit>* hits = nullptr;

    RayCollector(const BulletTables& s, uint32_t mask, bool triggers, std::vector<Hit>* every)
        : scene(s), layerMask(mask), includeTriggers(triggers), all(every != nullptr), hits(every) {}

    // Replaces Bullet's own two-way group and mask test, so the query's layer mask alone decides.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return (static_cast<uint32_t>(proxy->m_collisionFilterGroup) & layerMask) != 0;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        // For a compound shape, Bullet passes the child's index as m_triangleIndex; without shape
        // info, -1 is used.
        int child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        int slot = scene.ColliderOf(result.m_collisionObject, child);
        // Returning the current fraction unchanged lets the ray pass through a collider that does
        // not count.
        if (!scene.ColliderMatches(slot, layerMask, includeTriggers)) return m_closestHitFraction;
        btVector3 normal = normalInWorldSpace ? result.m_hitNormalLocal
                                              : result.m_collisionObject->getWorldTransform().getBasis() *
                                                    result.m_hitNormalLocal;
        if (all) {
            hits->push_back({slot, result.m_hitFraction, normal});
            m_collisionObject = result.m_collisionObject;
            return m_closestHitFraction;  // keep looking to the end of the ray
        }
        if (result.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = result.m_hitFraction;
        m_collisionObject = result.m_collisionObject;
        best = {slot, result.m_hitFraction, normal};
        return result.m_hitFraction;
    }
};

// The negated comparisons also turn away NaN. A direction (0, 0, 2) with maxDistance 5 gives unit
// (0, 0, 1) and length 5; an infinite distance is cut to kMaxRayDistance, so the end point stays
// finite.
bool RaySegment(const Vec3& origin, const Vec3& direction, float maxDistance, Vec3& unit, float& length) {
    float size = glm::length(direction);
    if (!(size > 1e-12f) || !(maxDistance > 0.0f)) return false;
    unit = direction / size;
    length = std::min(maxDistance, PhysicsWorld::kMaxRayDistance);
    return true;
}

}  // namespace

BulletQueries::BulletQueries(const BulletTables& tables, btCollisionWorld& world, btDbvtBroadphase& broadphase)
    : tables_(tables), world_(world), broadphase_(broadphase) {
    queryStack_.reserve(256);
}

std::optional<RaycastHit> BulletQueries::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                               uint32_t layerMask, bool includeTriggers) {
    Vec3 unit;
    float length;
    if (!RaySegment(origin, direction, maxDistance, unit, length)) return std::nullopt;
    btVector3 from = ToBt(origin);
    btVector3 to = ToBt(origin + unit * length);
    RayCollector collector(tables_, layerMask, includeTriggers, nullptr);
    world_.rayTest(from, to, collector);
    if (collector.best.slot < 0) return std::nullopt;
    // Fractions run over the clamped length: 0.25 on a ray of 40 is a distance of 10.
    float distance = collector.best.fraction * length;
    return tables_.MakeHit(collector.best.slot, distance, origin + unit * distance,
                   glm::normalize(ToVec(collector.best.normal)));
}

std::vector<RaycastHit> BulletQueries::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                uint32_t layerMask, bool includeTriggers) {
    std::vector<RaycastHit> result;
    Vec3 unit;
    float length;
    if (!RaySegment(origin, direction, maxDistance, unit, length)) return result;
    std::vector<RayCollector::Hit> hits;
    RayCollector collector(tables_, layerMask, includeTriggers, &hits);
    world_.rayTest(ToBt(origin), ToBt(origin + unit * length), collector);
    // Hits arrive in the order Bullet visits the objects, not by distance.
    std::sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.fraction < b.fraction; });
    for (const auto& hit : hits) {
        float distance = hit.fraction * length;
        result.push_back(tables_.MakeHit(hit.slot, distance, origin + unit * distance, glm::normalize(ToVec(hit.normal))));
    }
    return result;
}

// A convex mesh goes through GJK/EPA, which gives a signed distance, negative inside the hull, so
// a centre deep inside passes. Other kinds measure to the nearest point of the scaled primitive,
// in squares to spare a root. Touching exactly counts as overlap.
bool BulletQueries::OverlapsSphere(int slot, const btVector3& centre, float radius) const {
    const ColliderEntry& entry = tables_.colliders[slot];
    btTransform pose = tables_.ColliderPoseInWorld(slot);
    if (entry.scaled.kind == ColliderShape::Kind::ConvexMesh) {
        btGjkEpaSolver2::sResults results;
        btScalar distance = btGjkEpaSolver2::SignedDistance(centre, 0.0f, static_cast<const btConvexShape*>(entry.shape.get()),
                                                            pose, results);
        return distance <= radius;
    }
    PlacedShape placed{entry.scaled, ToVec(pose.getOrigin()), ToQuat(pose.getRotation())};
    Vec3 point = ToVec(centre);
    Vec3 nearest = ClosestPointOnPrimitive(placed, point);
    return glm::dot(nearest - point, nearest - point) <= radius * radius;
}

int BulletQueries::OverlapSphere(const Vec3& centre, float radius, Collider** buffer, int capacity, uint32_t layerMask,
                               bool includeTriggers) {
    // A zero radius is allowed and acts as a point test; a negative or NaN radius gives no result.
    if (!buffer || capacity <= 0 || !(radius >= 0.0f)) return 0;
    struct Collect : btDbvt::ICollide {
        BulletQueries* scene;
        btVector3 centre;
        float radius;
        Collider** buffer;
        int capacity;
        uint32_t layerMask;
        bool includeTriggers;
        int count = 0;
        void Consider(int slot) {
            if (count >= capacity || !scene->tables_.ColliderMatches(slot, layerMask, includeTriggers)) return;
            if (scene->OverlapsSphere(slot, centre, radius)) buffer[count++] = scene->tables_.colliders[slot].collider;
        }
        void Process(const btDbvtNode* leaf) override {
            if (count >= capacity) return;
            auto* proxy = static_cast<btBroadphaseProxy*>(leaf->data);
            if (!(static_cast<uint32_t>(proxy->m_collisionFilterGroup) & layerMask)) return;
            auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            // Own objects carry their collider slot as user index; a body carries none and is
            // split into its solid parts, each tested by itself. User index 2 is the body slot
            // plus one, so 3 means body 2 and 0 means no body.
            if (object->getUserIndex() != kNoSlot) {
                Consider(object->getUserIndex());
                return;
            }
            int body = object->getUserIndex2() - 1;
            if (body < 0) return;
            for (int solid : scene->tables_.bodies[body].solids)
                if (solid != kNoSlot) Consider(solid);
        }
    };
    Collect collect;
    collect.scene = this;
    collect.centre = ToBt(centre);
    collect.radius = radius;
    collect.buffer = buffer;
    collect.capacity = capacity;
    collect.layerMask = layerMask;
    collect.includeTriggers = includeTriggers;
    ATTRIBUTE_ALIGNED16(btDbvtVolume) volume = btDbvtVolume::FromCR(ToBt(centre), radius);
    // Bullet keeps its proxies in two trees, so both are searched. The stack is shared between
    // calls to spare allocations, so overlap queries on one object must not run at the same time.
    for (btDbvt& tree : broadphase_.m_sets)
        if (tree.m_root) tree.collideTVNoStackAlloc(tree.m_root, volume, queryStack_, collect);
    return collect.count;
}

}  // namespace engine
