#pragma once
// The tables behind the Bullet scene: one entry per collider, rigid body and joint in the
// simulation, in slots reused as they come and go. The scene's parts (sync, contacts, queries)
// read them; the scene alone writes them.
#include <BulletDynamics/ConstraintSolver/btFixedConstraint.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/physics/ColliderShape.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/internal/ShapeMath.h"

namespace engine {

class Collider;
class FixedJoint;
class Node;
struct RaycastHit;

namespace bullet {

constexpr int kNoSlot = -1;

struct ColliderEntry {
    Collider* collider = nullptr;
    Node* node = nullptr;  // the collider's node, watched for moves and layer changes
    ObjectHandle handle;
    bool live = false;
    int body = kNoSlot;  // owner body
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;  // static colliders and the triggers of bodies
    ColliderShape desc;
    std::vector<Vec3> points;  // copy of a mesh's points, what the hull was built from
    ScaledShape scaled;
    Vec3 center{0.0f};
    Vec3 scale{1.0f};
    bool trigger = false;
    int layer = 0;
    uint64_t syncedVersion = 0;
    btTransform offset = btTransform::getIdentity();  // pose in the owner body node's frame
    int childIndex = -1;
    bool offsetChanged = true;  // a trigger of a body: its pose must be worked out again
    std::vector<ObjectHandle> receivers;  // scripts of the node and of the body's node
    uint64_t receiverSignature = 0;
    bool shapeDirty = true;
    bool objectDirty = true;
    bool moved = true;
    bool queued = false;      // in the list of colliders to sync at the next step
    bool fieldsChanged = false;  // a setter was called (else only the node changed)
    bool follower = false;    // a mesh collider whose hull comes from the drawn mesh
    uint64_t meshKey = 0;     // the drawn mesh it was last synced with
    int objectBody = kNoSlot;  // the body whose trigger list holds its own object
};

struct BodyEntry {
    Rigidbody* rigidbody = nullptr;
    ObjectHandle handle;
    bool live = false;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    btTransform shapeOffset = btTransform::getIdentity();  // node frame -> body frame
    std::vector<int> solids;  // compound children (or the one direct shape), -1 once removed
    // Settings as applied.
    float mass = 0, drag = -1, angularDrag = -1;
    bool useGravity = true, kinematic = false;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    CollisionDetectionMode detection = CollisionDetectionMode::Discrete;
    uint64_t syncedVersion = 0;
    uint32_t generation = 0;
    int depth = 0;
    btVector3 preVelocity{0, 0, 0};
    bool inWorld = false;
    bool dirty = true;
    bool teleport = false;
    bool wasActive = true;
    bool written = false;
    bool moved = false;
    bool built = false;
    btTransform followed = btTransform::getIdentity();  // the pose its triggers were last placed from
    bool followedValid = false;
    bool triggersMoved = false;  // a trigger's offset changed: its pose must be worked out again
    std::vector<int> triggers;   // colliders riding on it with own objects
    bool queued = false;         // in the list of bodies to sync at the next step
    bool unarmed = false;        // its node is dirty from our write: checked by version until read
    bool settingsChanged = false;
};

struct JointEntry {
    FixedJoint* joint = nullptr;
    ObjectHandle handle;
    bool live = false;
    std::unique_ptr<btFixedConstraint> constraint;
    int bodyA = kNoSlot, bodyB = kNoSlot;
    uint32_t generationA = 0, generationB = 0;
    ObjectHandle target;
    bool targetChosen = false;
    bool released = false;
    btTransform relative = btTransform::getIdentity();  // node A in node B's frame (or the world)
    bool relativeSet = false;
};

}  // namespace bullet

class BulletTables {
public:
    using ColliderEntry = bullet::ColliderEntry;
    using BodyEntry = bullet::BodyEntry;
    using JointEntry = bullet::JointEntry;

    std::vector<ColliderEntry> colliders;
    std::vector<BodyEntry> bodies;
    std::vector<JointEntry> joints;

    // The collider slot behind a collision object (and compound child), or -1.
    int ColliderOf(const btCollisionObject* object, int childIndex) const;
    bool ColliderMatches(int slot, uint32_t layerMask, bool includeTriggers) const;
    // Where the collider is in the simulation.
    btTransform ColliderPoseInWorld(int slot) const;
    RaycastHit MakeHit(int slot, float distance, const Vec3& point, const Vec3& normal) const;
};

}  // namespace engine
