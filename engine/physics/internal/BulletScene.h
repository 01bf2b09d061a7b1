#pragma once
// The simulation behind PhysicsWorld: membership (colliders, bodies and joints joining and
// leaving) and the sync of nodes and components into Bullet before each step and of bodies back
// after it. Only what told the scene of a change is synced: the components' setters and the
// watched nodes (transform, layer) put their slots in the change lists. Contacts (BulletContacts)
// and queries (BulletQueries) work on its tables (BulletTables). Internal to the physics module:
// includes Bullet.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/core/NodeWatcher.h"
#include "engine/core/Object.h"
#include "engine/physics/ColliderShape.h"
#include "engine/physics/Collision.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/internal/BulletContacts.h"
#include "engine/physics/internal/BulletQueries.h"
#include "engine/physics/internal/BulletTables.h"
#include "engine/physics/internal/ConvexBoxAlgorithm.h"
#include "engine/physics/internal/HullBuilder.h"
#include "engine/physics/internal/ShapeMath.h"

namespace engine {

class Collider;
class Engine;
class FixedJoint;
class Node;
class Rigidbody;
class Script;

class BulletScene final {
public:
    explicit BulletScene(Engine& engine);
    ~BulletScene();
    BulletScene(const BulletScene&) = delete;
    BulletScene& operator=(const BulletScene&) = delete;

    // Membership, from the components' enable / disable hooks.
    void AddCollider(Collider* collider);
    // `notify`: make the exit calls of its contacts (not from destructors).
    void RemoveCollider(Collider* collider, bool notify = true);
    void AddBody(Rigidbody* body);
    void RemoveBody(Rigidbody* body);
    void AddJoint(FixedJoint* joint);
    void RemoveJoint(FixedJoint* joint);

    // Changes, from the components' setters.
    void ColliderChanged(int slot);
    void BodyChanged(int slot);

    void Step(float dt);
    void SyncTransforms();

    std::optional<RaycastHit> Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                      uint32_t layerMask, bool includeTriggers);
    std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                       uint32_t layerMask, bool includeTriggers);
    int OverlapSphere(const Vec3& centre, float radius, Collider** buffer, int capacity, uint32_t layerMask,
                      bool includeTriggers);

    // Rigid body state for Rigidbody's accessors; null when the body is not in the simulation yet.
    btRigidBody* BodyOf(const Rigidbody* body) const;
    // The convex hull built for a mesh collider, if it is in the world.
    const btConvexShape* HullOf(const Collider* collider) const;
    bool JointHolds(const FixedJoint* joint) const;

    Vec3 Gravity() const;
    void SetGravity(const Vec3& gravity);
    size_t ColliderCount() const { return liveColliders_; }
    size_t BodyCount() const { return liveBodies_; }
    size_t TouchingPairCount() const;
    uint64_t StepCount() const { return stepCount_; }
    uint64_t ColliderSyncCount() const { return colliderSyncs_; }
    uint64_t BodySyncCount() const { return bodySyncs_; }

    // The collider slot behind a collision object (and compound child), or -1.
    int ColliderOf(const btCollisionObject* object, int childIndex) const;
    bool ColliderMatches(int slot, uint32_t layerMask, bool includeTriggers) const;

    // Collision-object tags (user index 3), read by the pair filter.
    static constexpr int kTriggerTag = 1;
    static constexpr int kDynamicTag = 2;  // belongs to a non-kinematic body

private:
    using ColliderEntry = bullet::ColliderEntry;
    using BodyEntry = bullet::BodyEntry;
    using JointEntry = bullet::JointEntry;

    // Sync, in order.
    void Sync(float dt, bool stepInputs);
    void ResolveOwners();
    void RebuildReceivers();
    void SyncChangedColliders();
    void SyncCollider(int slot);
    void SyncShape(ColliderEntry& entry);
    void CheckWrittenNodes();
    void SyncChangedBodies();
    void SyncBody(int slot);
    void RebuildDirty();
    void GatherSolidsOfDirtyBodies();
    void BuildColliderShape(ColliderEntry& entry);
    void BuildOwnObject(int slot);
    void BuildBody(int slot);
    void ApplySettings(BodyEntry& body);
    void PlaceObjects();
    void ApplyMovesAndForces(float dt);
    void SyncJoints();
    void FollowBodies();
    void WakeForOneStep(int slot);
    void WakeBodyTriggersAround(const btCollisionObject& object);
    void SleepWokenObjects();
    void HastenRestingBodies(float dt);

    // After the step.
    void WriteBack();

    // Helpers.
    int FindOwner(const Collider* collider) const;
    void QueueCollider(int slot);
    void QueueBody(int slot);
    void Watch(Node* node, int collider, int body);
    void Unwatch(Node* node, int collider, int body);
    void SetFollower(ColliderEntry& entry, bool follower);
    void MarkOffsetChanged(ColliderEntry& entry);
    void DestroyOwnObject(ColliderEntry& entry);
    void RemoveBodyFromWorld(BodyEntry& body);
    void DropJointConstraint(JointEntry& joint);
    static bool InBullet(const BodyEntry& body);  // in Bullet's world (not only built)
    void PutInBullet(BodyEntry& body);
    void SaveKinematicStatesOutside(float dt);
    void MarkBodyDirty(int bodySlot);
    btTransform ColliderWorld(const ColliderEntry& entry) const;  // from the collider node's pose

    Engine& engine_;
    std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
    std::vector<std::unique_ptr<ConvexBoxAlgorithm::CreateFunc>> convexBox_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::unique_ptr<btOverlapFilterCallback> filter_;
    std::unique_ptr<btSphereShape> emptyBodyShape_;

    BulletTables tables_;
    std::vector<ColliderEntry>& colliders_ = tables_.colliders;
    std::vector<BodyEntry>& bodies_ = tables_.bodies;
    std::vector<JointEntry>& joints_ = tables_.joints;
    std::vector<int> freeColliders_;
    std::vector<int> freeBodies_;
    std::vector<int> freeJoints_;
    std::unique_ptr<BulletContacts> contacts_;
    std::unique_ptr<BulletQueries> queries_;
    size_t liveColliders_ = 0;
    size_t liveBodies_ = 0;

    std::unordered_map<const Node*, int> bodyNodes_;  // nodes carrying a body in the world
    // The watcher of one node, holding its slots: a change reaches them without a look-up.
    struct NodeWatch final : NodeWatcher {
        explicit NodeWatch(BulletScene& scene) : scene(scene) {}
        void NodeChanged(Node& node) override { scene.NodeChanged(node, *this); }
        void DrawnShapeChanged(Node&) override { scene.DrawnShapeChanged(*this); }
        BulletScene& scene;
        std::vector<int> colliders;
        std::vector<int> bodies;
    };
    void NodeChanged(Node& node, const NodeWatch& watch);
    void DrawnShapeChanged(const NodeWatch& watch);
    std::unordered_map<Node*, std::unique_ptr<NodeWatch>> watched_;  // nodes of the colliders and bodies
    std::vector<int> changedColliders_;
    std::vector<int> changedBodies_;
    std::vector<int> movedColliders_;  // to place at this sync
    // Bodies whose nodes we wrote back. Those nodes stay dirty until someone reads their world
    // matrix, so their next change would not call: their version is compared instead.
    std::vector<int> written_;
    const Node* writing_ = nullptr;  // the node being written back, whose call is ours
    std::vector<int> writeOrder_;  // bodies, parents before children
    std::vector<int> woken_;  // own objects awake for the coming step only
    std::vector<std::vector<int>> solidsOf_;  // per body slot, while the dirty ones are built
    struct KinematicSave {  // per body slot: the inputs of its last velocities
        btTransform pose = btTransform::getIdentity();
        float dt = 0.0f;
        uint32_t generation = 0;
        bool still = false;  // the pose it was worked out from had not moved
    };
    std::vector<KinematicSave> kinematicSaves_;
    std::vector<int> outside_;  // kinematic bodies kept out of Bullet's world
    bool outsideChanged_ = false;
    std::vector<std::unique_ptr<btCollisionShape>> retiredShapes_;  // freed at the end of a sync
    HullBuilder hulls_;

    uint64_t structureVersion_ = 0;
    uint64_t layersVersion_ = 0;
    bool ownersDirty_ = true;
    bool anyDirty_ = true;
    uint64_t stepCount_ = 0;
    uint64_t colliderSyncs_ = 0;
    uint64_t bodySyncs_ = 0;
    float fixedDt_ = 0.02f;
};

}  // namespace engine
