/*
 * Keeps a Bullet world in step with the engine's colliders, bodies and joints, and moves the
 * results back to the nodes. Added or changed components are recorded and queued; Sync then
 * resolves owners, rebuilds what is dirty, places what moved and refreshes joints. Step runs Sync,
 * lets Bullet simulate, writes poses to the nodes and last makes the contact calls. Solid
 * colliders become part of their body's shape, while triggers and colliders without a body get an
 * object of their own. User indices on the Bullet objects lead back to the table slots.
 */
#include "engine/physics/internal/BulletScene.h"

#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <BulletDynamics/ConstraintSolver/btFixedConstraint.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Script.h"
#include "engine/physics/Collider.h"
#include "engine/physics/FixedJoint.h"
#include "engine/core/Layers.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/internal/BulletConvert.h"
#include "engine/physics/internal/CollisionSetup.h"

namespace engine {

using bullet::kNoSlot;

namespace {

// Bullet's damping keeps (1 - d)^dt of the velocity per step; drag keeps 1 / (1 + drag·dt).
float DragToDamping(float drag, float dt) {
    // A zero or negative drag or dt gives no damping. For drag 1 and dt 0.02, kept is 1.02^-50,
    // about 0.37, so damping is 0.63; Bullet then keeps 0.37^0.02, about 0.98, per step, which is
    // 1 / 1.02.
    if (drag <= 0.0f || dt <= 0.0f) return 0.0f;
    float kept = std::pow(1.0f + drag * dt, -1.0f / dt);
    return std::clamp(1.0f - kept, 0.0f, 1.0f);
}

// Seconds a body stays below the sleeping speeds before it sleeps (Bullet's own wait is two
// seconds, longer than a thrown piece lives: pieces on the floor went on costing contacts).
constexpr float kRestBeforeSleep = 0.5f;

// Bullet's ten solver passes are more than the few pieces that pile up here need.
constexpr int kSolverIterations = 6;

// Bullet reads a zero mass as static, so zero and negative masses become 1e-4; NaN and infinity
// become 1.
float ClampMass(float mass) { return std::clamp(std::isfinite(mass) ? mass : 1.0f, 1e-4f, 1e9f); }

btTransform NodeFrame(const Node& node) { return MakeTransform(node.Position(), node.Rotation()); }

bool SameBits(const btTransform& a, const btTransform& b) {
    return std::memcmp(&a.getBasis(), &b.getBasis(), sizeof(btMatrix3x3)) == 0 &&
           std::memcmp(&a.getOrigin(), &b.getOrigin(), 3 * sizeof(btScalar)) == 0;
}

// Positions may differ by 1e-5 units, as the limit is on the squared length. The dot's absolute
// value is used because q and -q are the same rotation; the limit allows a turn of roughly a
// thousandth of a radian.
bool NearlySame(const btTransform& a, const btTransform& b) {
    if ((a.getOrigin() - b.getOrigin()).length2() > 1e-10f) return false;
    return std::fabs(a.getRotation().dot(b.getRotation())) > 1.0f - 1e-7f;
}

// Pairs reach the narrow phase only when they can report something: not two parts of one body,
// not two static colliders, not two solid colliders of which none is a non-kinematic body.
class PairFilter : public btOverlapFilterCallback {
public:
    // Bullet asks when it adds a pair, so a pair already accepted is not tested again. A changed
    // tag, owner or layer therefore needs the object taken out and added again.
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask)) return false;
        if (!(p1->m_collisionFilterGroup & p0->m_collisionFilterMask)) return false;
        auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
        auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
        int ownerA = a->getUserIndex2();
        int ownerB = b->getUserIndex2();
        if (ownerA == ownerB) return false;  // both static (0), or one body
        // A kinematic body against a static wall has tags 0 on both sides and is refused. Against
        // a trigger, or with a non-kinematic body on either side, one bit is set and the pair goes
        // on.
        int tags = a->getUserIndex3() | b->getUserIndex3();
        return (tags & (BulletScene::kTriggerTag | BulletScene::kDynamicTag)) != 0;
    }
};

}  // namespace

// ---- construction ----

BulletScene::BulletScene(Engine& engine) : engine_(engine) {
    configuration_ = std::make_unique<btDefaultCollisionConfiguration>(collision_setup::ConstructionInfo());
    dispatcher_ = std::make_unique<btCollisionDispatcher>(configuration_.get());
    // Pieces on the floor: hulls, capsules and boxes against static boxes take cheap face contacts.
    ConvexBoxAlgorithm::Register(*dispatcher_, *configuration_, convexBox_);
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                       configuration_.get());
    world_->setGravity(btVector3(0, -9.81f, 0));
    // Static objects are placed by hand (with their bounds); only moving ones are refreshed per step.
    world_->setForceUpdateAllAabbs(false);
    world_->getSolverInfo().m_numIterations = kSolverIterations;
    filter_ = std::make_unique<PairFilter>();
    // The cache keeps just the pointer; filter_ owns the callback and must stay alive while the
    // broadphase uses it.
    broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(filter_.get());
    // Bodies without solid colliders share this shape, since a rigid body needs one. It meets
    // nothing, because such bodies are added with group and mask 0.
    emptyBodyShape_ = std::make_unique<btSphereShape>(0.05f);
    contacts_ = std::make_unique<BulletContacts>(engine_, tables_);
    queries_ = std::make_unique<BulletQueries>(tables_, *world_, *broadphase_);
}

BulletScene::~BulletScene() {
    // Watchers go first, so that no node calls into a scene being taken down. Constraints then go
    // before the bodies they refer to, and own objects before bodies, since a trigger is also
    // struck from its body's list.
    for (auto& [node, watch] : watched_) node->SetWatcher(nullptr);
    for (JointEntry& joint : joints_) {
        if (!joint.live) continue;
        DropJointConstraint(joint);
        joint.joint->world_ = nullptr;
        joint.joint->slot_ = kNoSlot;
    }
    for (ColliderEntry& entry : colliders_) {
        if (!entry.live) continue;
        DestroyOwnObject(entry);
        entry.collider->world_ = nullptr;
        entry.collider->slot_ = kNoSlot;
    }
    for (BodyEntry& body : bodies_) {
        if (!body.live) continue;
        RemoveBodyFromWorld(body);
        body.rigidbody->world_ = nullptr;
        body.rigidbody->slot_ = kNoSlot;
    }
    bodies_.clear();
    colliders_.clear();
    world_.reset();
}

// ---- membership ----

void BulletScene::AddCollider(Collider* collider) {
    // Fills a slot from the free list, or a new one at the end, and reads the component's current
    // values so that later syncs have something to compare against. No Bullet object is made here:
    // the owning body has to be resolved first.
    if (collider->slot_ != kNoSlot) return;
    int slot;
    if (!freeColliders_.empty()) {
        slot = freeColliders_.back();
        freeColliders_.pop_back();
    } else {
        slot = static_cast<int>(colliders_.size());
        colliders_.emplace_back();
    }
    ColliderEntry& entry = colliders_[slot];
    entry = ColliderEntry{};
    entry.collider = collider;
    entry.node = collider->GetNode();
    entry.handle = collider->Handle();
    entry.live = true;
    entry.trigger = collider->IsTrigger();
    entry.layer = entry.node->Layer();
    entry.center = collider->Center();
    entry.scale = entry.node->LossyScale();
    entry.syncedVersion = entry.node->TransformVersion();
    entry.desc = collider->Shape();
    // The entry keeps its own copy of the points and aims desc at it, so later edits of the mesh
    // are found by comparison and the source list may go away.
    if (entry.desc.points) entry.points = *entry.desc.points;
    entry.desc.points = &entry.points;
    collider->slot_ = slot;
    Watch(entry.node, slot, kNoSlot);
    const auto* mesh = ComponentCast<MeshCollider>::Of(collider);
    SetFollower(entry, mesh && mesh->FollowsDrawnMesh());
    if (entry.follower) entry.meshKey = mesh->DrawnMeshKey();
    ++liveColliders_;
    ownersDirty_ = true;
    anyDirty_ = true;
}

void BulletScene::RemoveCollider(Collider* collider, bool notify) {
    int slot = collider->slot_;
    if (slot == kNoSlot) return;
    // What must hear about the end of this collider's contacts, gathered before it leaves.
    std::vector<BulletContacts::Ended> ended = contacts_->EndPairsOf(slot);

    ColliderEntry& entry = colliders_[slot];
    std::vector<ObjectHandle> selfReceivers = std::move(entry.receivers);
    ObjectHandle self = entry.handle;
    if (entry.body != kNoSlot && !entry.trigger) {
        // The part's place in solids is blanked, not erased, because the child indices of the
        // others must go on matching Bullet's compound until the rebuild: {4, 7, 9} without 7
        // becomes {4, none, 9}, and child 2 is still collider 9.
        BodyEntry& body = bodies_[entry.body];
        for (int& solid : body.solids)
            if (solid == slot) solid = kNoSlot;
        MarkBodyDirty(entry.body);
    }
    DestroyOwnObject(entry);
    // The body's shape may still point at this one, so it is kept alive until the next Sync has
    // rebuilt the body.
    if (entry.shape) retiredShapes_.push_back(std::move(entry.shape));
    SetFollower(entry, false);
    Unwatch(entry.node, slot, kNoSlot);
    entry = ColliderEntry{};
    freeColliders_.push_back(slot);
    collider->world_ = nullptr;
    collider->slot_ = kNoSlot;
    --liveColliders_;
    ownersDirty_ = true;

    // Scripts are called last, when the slot is free and the tables agree, because they may add or
    // remove colliders themselves.
    if (notify) contacts_->CallEnded(ended, self, selfReceivers);
}

void BulletScene::AddBody(Rigidbody* rigidbody) {
    if (rigidbody->slot_ != kNoSlot) return;
    int slot;
    if (!freeBodies_.empty()) {
        slot = freeBodies_.back();
        freeBodies_.pop_back();
    } else {
        slot = static_cast<int>(bodies_.size());
        bodies_.emplace_back();
    }
    BodyEntry& body = bodies_[slot];
    body = BodyEntry{};
    body.rigidbody = rigidbody;
    body.handle = rigidbody->Handle();
    body.live = true;
    rigidbody->slot_ = slot;
    bodyNodes_.emplace(rigidbody->GetNode(), slot);  // a second body on one node stays unused
    Watch(rigidbody->GetNode(), kNoSlot, slot);
    ++liveBodies_;
    ownersDirty_ = true;
    anyDirty_ = true;
}

void BulletScene::RemoveBody(Rigidbody* rigidbody) {
    int slot = rigidbody->slot_;
    if (slot == kNoSlot) return;
    // Constraints hold references to the btRigidBody, so they are dropped before it is freed.
    for (JointEntry& joint : joints_)
        if (joint.live && (joint.bodyA == slot || joint.bodyB == slot)) DropJointConstraint(joint);
    BodyEntry& body = bodies_[slot];
    bool unarmed = body.unarmed;
    RemoveBodyFromWorld(body);
    // Colliders are cut loose while the body's entry is still whole, since DestroyOwnObject edits
    // its trigger list.
    for (int i = 0; i < static_cast<int>(colliders_.size()); ++i) {
        ColliderEntry& entry = colliders_[i];
        if (!entry.live || entry.body != slot) continue;
        entry.body = kNoSlot;  // static until owners are resolved again
        entry.objectDirty = true;
        DestroyOwnObject(entry);
    }
    body = BodyEntry{};
    freeBodies_.push_back(slot);
    rigidbody->world_ = nullptr;
    rigidbody->slot_ = kNoSlot;
    Node* node = rigidbody->GetNode();
    if (unarmed && !node->IsDestroying()) node->LocalToWorld();  // its colliders stay watched
    Unwatch(node, kNoSlot, slot);
    // The map holds one body per node. If this was the one in use, the next registered Rigidbody
    // on the node takes its place, and the owners resolved in the next sync bring the colliders
    // over to it.
    if (auto it = bodyNodes_.find(node); it != bodyNodes_.end() && it->second == slot) {
        bodyNodes_.erase(it);
        for (size_t i = 0; i < node->ComponentCount(); ++i)
            if (auto* other = ComponentCast<Rigidbody>::Of(node->ComponentAt(i)); other && other->slot_ != kNoSlot) {
                bodyNodes_.emplace(node, other->slot_);
                break;
            }
    }
    rigidbody->velocity_ = Vec3{0.0f};
    rigidbody->angularVelocity_ = Vec3{0.0f};
    --liveBodies_;
    ownersDirty_ = true;
    anyDirty_ = true;
}

void BulletScene::AddJoint(FixedJoint* joint) {
    if (joint->slot_ != kNoSlot) return;
    int slot;
    if (!freeJoints_.empty()) {
        slot = freeJoints_.back();
        freeJoints_.pop_back();
    } else {
        slot = static_cast<int>(joints_.size());
        joints_.emplace_back();
    }
    JointEntry& entry = joints_[slot];
    entry = JointEntry{};
    entry.joint = joint;
    entry.handle = joint->Handle();
    entry.live = true;
    joint->slot_ = slot;
}

void BulletScene::RemoveJoint(FixedJoint* joint) {
    int slot = joint->slot_;
    if (slot == kNoSlot) return;
    DropJointConstraint(joints_[slot]);
    joints_[slot] = JointEntry{};
    freeJoints_.push_back(slot);
    joint->world_ = nullptr;
    joint->slot_ = kNoSlot;
}

// ---- stepping ----

void BulletScene::Step(float dt) {
    // Inputs are taken in before the simulation. Afterwards WriteBack runs before Deliver, so
    // scripts read nodes that already have this step's poses. Gather and Merge finish before
    // Deliver calls a script, as they read Bullet's manifolds, which a script could invalidate by
    // removing an object.
    fixedDt_ = dt;
    Sync(dt, true);
    SaveKinematicStatesOutside(dt);
    // With zero substeps Bullet takes one step of exactly dt, without saving up time or
    // interpolating.
    world_->stepSimulation(dt, 0, dt);
    HastenRestingBodies(dt);
    SleepWokenObjects();
    ++stepCount_;
    WriteBack();
    contacts_->Gather(*dispatcher_);
    contacts_->Merge();
    contacts_->Deliver();
}

void BulletScene::SyncTransforms() { Sync(fixedDt_, false); }

void BulletScene::Sync(float dt, bool stepInputs) {
    // Layer masks are handed to Bullet when an object is added, so a change in the layer table
    // means building and adding the live ones anew.
    if (Layers::Version() != layersVersion_) {
        layersVersion_ = Layers::Version();
        for (ColliderEntry& entry : colliders_) entry.objectDirty = entry.live;
        for (BodyEntry& body : bodies_) body.dirty = body.live;
        anyDirty_ = true;
    }
    uint64_t structure = engine_.GetScene().StructureVersion();
    if (structure != structureVersion_ || ownersDirty_) {
        structureVersion_ = structure;
        ownersDirty_ = false;
        // Owners come first, since a collider's receivers include the scripts on its body's node.
        ResolveOwners();
        RebuildReceivers();
    }
    // The order matters from here on: written nodes may queue more changes, collider changes may
    // mark bodies dirty, placing needs built objects, triggers follow bodies that have already
    // moved, and joints need their bodies in place. Retired shapes go last, once the rebuilds have
    // replaced them.
    CheckWrittenNodes();
    SyncChangedColliders();
    SyncChangedBodies();
    if (anyDirty_) RebuildDirty();
    PlaceObjects();
    if (stepInputs) ApplyMovesAndForces(dt);
    FollowBodies();
    SyncJoints();
    retiredShapes_.clear();
}

void BulletScene::FollowBodies() {
    // Triggers of bodies follow their bodies; one that did not move stays asleep.
    for (BodyEntry& body : bodies_) {
        if (!body.live || !body.body) continue;
        if (body.triggers.empty()) {
            body.followedValid = false;  // a trigger that comes is placed from where the body is then
            continue;
        }
        const btTransform& now = body.body->getWorldTransform();
        // Without a valid earlier pose the body counts as moved, so after a rebuild its triggers
        // are checked against the new frame.
        bool bodyMoved = !body.followedValid || !(now == body.followed);
        body.followed = now;
        body.followedValid = true;
        if (!bodyMoved && !body.triggersMoved) continue;
        body.triggersMoved = false;
        const bool identityOffset = body.shapeOffset == btTransform::getIdentity();
        for (int slot : body.triggers) {
            ColliderEntry& entry = colliders_[slot];
            if (!bodyMoved && !entry.offsetChanged) continue;
            entry.offsetChanged = false;
            // Undoing shapeOffset leads from Bullet's body frame back to the node frame, in which
            // the trigger's offset is stored.
            btTransform pose = identityOffset ? now * entry.offset : now * body.shapeOffset.inverse() * entry.offset;
            // The comparison is with the object's real pose, not with last turn's target, so slow
            // drift adds up until it passes the limit and the trigger moves.
            if (NearlySame(pose, entry.object->getWorldTransform())) continue;
            entry.object->setWorldTransform(pose);
            WakeForOneStep(slot);
        }
    }
}

void BulletScene::WakeForOneStep(int slot) {
    // Bullet refreshes bounds and tests pairs for active objects, so an own object that moved must
    // be active in the coming step. One that is already active is skipped, which keeps its slot
    // from being listed twice.
    btCollisionObject* object = colliders_[slot].object.get();
    if (object->getActivationState() == ACTIVE_TAG) return;
    object->forceActivationState(ACTIVE_TAG);
    woken_.push_back(slot);
}

// A new static object rests, and so may the trigger it lands on; Bullet would skip that pair of
// resting objects. Waking the trigger for one step lets the contact be found.
void BulletScene::WakeBodyTriggersAround(const btCollisionObject& object) {
    struct Overlaps : btBroadphaseAabbCallback {
        BulletScene* scene;
        bool process(const btBroadphaseProxy* proxy) override {
            auto* other = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            int slot = other->getUserIndex();
            bool bodyTrigger = slot != kNoSlot && other->getUserIndex2() != 0 && (other->getUserIndex3() & kTriggerTag);
            if (bodyTrigger && other->getActivationState() == ISLAND_SLEEPING) scene->WakeForOneStep(slot);
            return true;
        }
    } overlaps;
    overlaps.scene = this;
    btVector3 low, high;
    object.getCollisionShape()->getAabb(object.getWorldTransform(), low, high);
    broadphase_->aabbTest(low, high, overlaps);
}

// Bullet counts a body's time at rest against one global wait; bodies at rest here count faster.
void BulletScene::HastenRestingBodies(float dt) {
    // Bullet has already added dt in this step, so just the rest is added here: with its usual two
    // seconds and 0.5 wanted, extra is 3 dt, four dt in total, and half a second at rest counts as
    // two. A wait that is short enough already is left alone.
    if (gDeactivationTime <= kRestBeforeSleep) return;
    float extra = dt * (gDeactivationTime / kRestBeforeSleep - 1.0f);
    for (BodyEntry& body : bodies_) {
        if (!body.live || !body.inWorld || body.kinematic) continue;
        btRigidBody* b = body.body.get();
        int state = b->getActivationState();
        // A time of zero means Bullet found the body moving in this step, so it gets no extra.
        if ((state == ACTIVE_TAG || state == WANTS_DEACTIVATION) && b->getDeactivationTime() > 0.0f)
            b->setDeactivationTime(b->getDeactivationTime() + extra);
    }
}

void BulletScene::SleepWokenObjects() {
    // Pairs of two resting objects are skipped by Bullet and keep their last contact state.
    for (int slot : woken_) {
        ColliderEntry& entry = colliders_[slot];
        if (entry.live && entry.object) entry.object->forceActivationState(ISLAND_SLEEPING);
    }
    woken_.clear();
}

int BulletScene::FindOwner(const Collider* collider) const {
    // The search starts at the collider's own node and goes up, so the nearest body wins; without
    // one the collider is static.
    for (const Node* node = collider->GetNode(); node; node = node->Parent()) {
        auto it = bodyNodes_.find(node);
        if (it != bodyNodes_.end()) return it->second;
    }
    return kNoSlot;
}

void BulletScene::ResolveOwners() {
    for (int i = 0; i < static_cast<int>(colliders_.size()); ++i) {
        ColliderEntry& entry = colliders_[i];
        if (!entry.live) continue;
        int owner = FindOwner(entry.collider);
        if (owner == entry.body) continue;
        // A solid collider is part of a body's shape, so both the body it leaves and the one it
        // joins are rebuilt. A trigger has its own object, and a rebuild of that one is enough.
        if (entry.body != kNoSlot && !entry.trigger) MarkBodyDirty(entry.body);
        if (owner != kNoSlot && !entry.trigger) MarkBodyDirty(owner);
        entry.body = owner;
        entry.objectDirty = true;
        anyDirty_ = true;
    }
    // Parents write their poses before their children.
    writeOrder_.clear();
    for (int i = 0; i < static_cast<int>(bodies_.size()); ++i) {
        BodyEntry& body = bodies_[i];
        if (!body.live) continue;
        body.depth = 0;
        for (const Node* node = body.rigidbody->GetNode()->Parent(); node; node = node->Parent()) ++body.depth;
        writeOrder_.push_back(i);
    }
    // Writing a parent moves its children, so a child written first would be carried off again.
    // Bodies of equal depth keep slot order.
    std::stable_sort(writeOrder_.begin(), writeOrder_.end(),
                     [this](int a, int b) { return bodies_[a].depth < bodies_[b].depth; });
}

void BulletScene::RebuildReceivers() {
    // Mixes the component count and the instance ids in order, so a change of components shows in
    // one number without comparing lists. DeafToStay uses the result to know when its cached
    // answers are out of date.
    auto signatureOf = [](const Node* node) {
        uint64_t signature = node->ComponentCount();
        for (size_t i = 0; i < node->ComponentCount(); ++i)
            signature = signature * 1099511628211ull ^ node->ComponentAt(i)->InstanceId();
        return signature;
    };
    auto addScripts = [](const Node* node, std::vector<ObjectHandle>& out) {
        for (size_t i = 0; i < node->ComponentCount(); ++i)
            if (Script* script = node->ComponentAt(i)->AsScript()) out.push_back(script->Handle());
    };
    for (ColliderEntry& entry : colliders_) {
        if (!entry.live) continue;
        const Node* node = entry.collider->GetNode();
        const Node* bodyNode = entry.body != kNoSlot ? bodies_[entry.body].rigidbody->GetNode() : nullptr;
        // When the body sits on the collider's own node, its scripts are already in the list and
        // must not be called twice.
        if (bodyNode == node) bodyNode = nullptr;
        uint64_t signature = signatureOf(node) * 31 + (bodyNode ? signatureOf(bodyNode) : 7);
        if (signature == entry.receiverSignature) continue;
        entry.receiverSignature = signature;
        entry.receivers.clear();
        addScripts(node, entry.receivers);
        if (bodyNode) addScripts(bodyNode, entry.receivers);
    }
}

// ---- change tracking ----

void BulletScene::ColliderChanged(int slot) {
    if (slot == kNoSlot) return;
    colliders_[slot].fieldsChanged = true;
    QueueCollider(slot);
}

void BulletScene::BodyChanged(int slot) {
    if (slot == kNoSlot) return;
    bodies_[slot].settingsChanged = true;
    QueueBody(slot);
}

void BulletScene::NodeChanged(Node& node, const NodeWatch& watch) {
    // The scene's own writes in WriteBack come back here and are not input; without this test each
    // of them could queue a needless sync.
    if (&node == writing_) return;
    for (int slot : watch.colliders) QueueCollider(slot);
    for (int slot : watch.bodies) QueueBody(slot);
}

void BulletScene::QueueCollider(int slot) {
    ColliderEntry& entry = colliders_[slot];
    if (!entry.live || entry.queued) return;
    entry.queued = true;
    changedColliders_.push_back(slot);
}

void BulletScene::QueueBody(int slot) {
    BodyEntry& body = bodies_[slot];
    if (!body.live || body.queued) return;
    body.queued = true;
    changedBodies_.push_back(slot);
}

void BulletScene::Watch(Node* node, int collider, int body) {
    std::unique_ptr<NodeWatch>& held = watched_[node];
    if (!held) held = std::make_unique<NodeWatch>(*this);
    NodeWatch& watch = *held;
    if (collider != kNoSlot) watch.colliders.push_back(collider);
    if (body != kNoSlot) watch.bodies.push_back(body);
    node->SetWatcher(&watch);
    node->LocalToWorld();  // clean, so that its next change calls
}

void BulletScene::Unwatch(Node* node, int collider, int body) {
    auto it = watched_.find(node);
    if (it == watched_.end()) return;
    NodeWatch& watch = *it->second;
    // The caller passes kNoSlot for the kind that does not apply. Watch does not store that value,
    // so nothing is dropped for it. The watch itself goes with its last slot.
    auto drop = [](std::vector<int>& slots, int slot) {
        slots.erase(std::remove(slots.begin(), slots.end(), slot), slots.end());
    };
    drop(watch.colliders, collider);
    drop(watch.bodies, body);
    if (!watch.colliders.empty() || !watch.bodies.empty()) return;
    node->SetWatcher(nullptr);
    watched_.erase(it);
}

void BulletScene::SetFollower(ColliderEntry& entry, bool follower) { entry.follower = follower; }

// Only colliders that take their hull from the drawn mesh care; the key check in the sync skips a
// shape set back to what the hull was built from.
void BulletScene::DrawnShapeChanged(const NodeWatch& watch) {
    for (int slot : watch.colliders)
        if (colliders_[slot].follower) ColliderChanged(slot);
}

void BulletScene::SyncChangedColliders() {
    for (size_t i = 0; i < changedColliders_.size(); ++i) {
        int slot = changedColliders_[i];
        ColliderEntry& entry = colliders_[slot];
        // A slot can be listed twice if its collider left and another took it: the first turn
        // clears the flag and the second stops here.
        if (!entry.live || !entry.queued) continue;
        entry.queued = false;
        ++colliderSyncs_;
        SyncCollider(slot);
        entry.node->LocalToWorld();  // taken in: the node's next change calls again
    }
    changedColliders_.clear();
}

void BulletScene::SyncCollider(int slot) {
    ColliderEntry& entry = colliders_[slot];
    const Collider* collider = entry.collider;
    const Node* node = entry.node;
    // Most calls are moves, many of them the bodies' own poses written back after the last step.
    bool fields = entry.fieldsChanged;
    entry.fieldsChanged = false;
    uint64_t version = node->TransformVersion();
    if (!fields && version == entry.syncedVersion && node->Layer() == entry.layer) return;
    bool attachedSolid = entry.body != kNoSlot && !entry.trigger;

    if (fields && collider->IsTrigger() != entry.trigger) {
        // Turning into a trigger or back moves the collider between its body's shape and an object
        // of its own, so both are rebuilt and attachedSolid is worked out anew for the steps
        // below.
        entry.trigger = collider->IsTrigger();
        if (entry.body != kNoSlot) MarkBodyDirty(entry.body);
        entry.objectDirty = true;
        attachedSolid = entry.body != kNoSlot && !entry.trigger;
    }
    if (node->Layer() != entry.layer) {
        entry.layer = node->Layer();
        // A body's group and mask are put together from the layers of its parts, so a solid part
        // has its body rebuilt, and other colliders just their own object.
        if (attachedSolid)
            MarkBodyDirty(entry.body);
        else
            entry.objectDirty = true;
    }
    if (fields && collider->Center() != entry.center) {
        entry.center = collider->Center();
        entry.moved = true;
    }
    if (version != entry.syncedVersion) {
        entry.syncedVersion = version;
        Vec3 scale = node->LossyScale();
        if (scale != entry.scale) {
            entry.scale = scale;
            entry.shapeDirty = true;
            fields = true;  // a mesh may stop or start being a round primitive
        }
        entry.moved = true;
    }
    if (fields) SyncShape(entry);
    if (entry.shapeDirty) {
        if (attachedSolid)
            MarkBodyDirty(entry.body);
        else
            entry.objectDirty = true;
    }
    if (entry.objectDirty) anyDirty_ = true;
    // A solid part that moved against its body: the body is rebuilt around it.
    if (entry.moved && attachedSolid && !bodies_[entry.body].dirty) {
        const Node* bodyNode = bodies_[entry.body].rigidbody->GetNode();
        // If body and part moved together, the offset stays the same: from 10 and 12 to 15 and 17
        // it is still 2, so no rebuild is needed and the body's teleport carries the part.
        btTransform relative = NodeFrame(*bodyNode).inverse() * ColliderWorld(entry);
        if (!NearlySame(relative, entry.offset)) MarkBodyDirty(entry.body);
        entry.moved = false;
    }
    // PlaceObjects handles these later. A slot whose body or object is rebuilt before that is
    // skipped there, as the build clears the moved flag.
    if (entry.moved) movedColliders_.push_back(slot);
}

void BulletScene::SyncShape(ColliderEntry& entry) {
    if (const auto* mesh = ComponentCast<MeshCollider>::Of(entry.collider)) {
        SetFollower(entry, mesh->FollowsDrawnMesh());
        entry.meshKey = mesh->DrawnMeshKey();
    }
    ColliderShape shape = entry.collider->Shape();
    // Points are compared by value with the entry's copy, so a list edited in place under the same
    // pointer is noticed as well.
    bool meshChanged = shape.kind == ColliderShape::Kind::ConvexMesh && shape.points &&
                       *shape.points != entry.points;
    if (!shape.SameAs(entry.desc) || meshChanged) {
        entry.desc = shape;
        if (shape.points) entry.points = *shape.points;
        entry.desc.points = &entry.points;
        entry.shapeDirty = true;
    }
}

void BulletScene::CheckWrittenNodes() {
    // Nodes written by WriteBack are not armed again at once, since a moving body is likely to be
    // written again. Their version is compared here instead, and a difference is passed on as a
    // normal change. The counter packs the remaining slots to the front of the list in place.
    size_t kept = 0;
    for (int slot : written_) {
        BodyEntry& body = bodies_[slot];
        if (!body.live || !body.unarmed) continue;
        Node* node = body.rigidbody->GetNode();
        if (node->TransformVersion() != body.syncedVersion && node->Watcher())
            node->Watcher()->NodeChanged(*node);  // moved since: synced and read
        if (body.written) {
            written_[kept++] = slot;  // likely written again after this step
        } else {
            body.unarmed = false;
            node->LocalToWorld();  // at rest: its next change calls again
        }
    }
    written_.resize(kept);
}

void BulletScene::SyncChangedBodies() {
    for (size_t i = 0; i < changedBodies_.size(); ++i) {
        int slot = changedBodies_[i];
        BodyEntry& body = bodies_[slot];
        if (!body.live || !body.queued) continue;
        body.queued = false;
        ++bodySyncs_;
        SyncBody(slot);
        body.rigidbody->GetNode()->LocalToWorld();  // taken in: the node's next change calls again
    }
    changedBodies_.clear();
}

void BulletScene::SyncBody(int slot) {
    BodyEntry& body = bodies_[slot];
    const Rigidbody* rb = body.rigidbody;
    if (rb->IsKinematic() != body.kinematic) {
        body.dirty = true;
        anyDirty_ = true;
        // Its triggers change their tags with it.
        for (int trigger : body.triggers) colliders_[trigger].objectDirty = true;
    }
    uint64_t version = rb->GetNode()->TransformVersion();
    if (version != body.syncedVersion) {
        body.syncedVersion = version;
        // A version that WriteBack did not note means the node was moved from elsewhere;
        // PlaceObjects then sets the body there.
        body.teleport = true;
    }
}

void BulletScene::MarkBodyDirty(int bodySlot) {
    bodies_[bodySlot].dirty = true;
    anyDirty_ = true;
}

void BulletScene::RebuildDirty() {
    anyDirty_ = false;
    // Dirty bodies and objects leave the world before shapes change, since Bullet still holds
    // bounds and pairs made from the old ones. Then come the shapes, then the bodies made from
    // them, and last the own objects, because a trigger is placed from its body's pose.
    for (BodyEntry& body : bodies_)
        if (body.live && body.dirty && body.inWorld) {
            if (InBullet(body)) world_->removeRigidBody(body.body.get());
            body.inWorld = false;
        }
    for (ColliderEntry& entry : colliders_)
        if (entry.live && entry.objectDirty) DestroyOwnObject(entry);
    for (ColliderEntry& entry : colliders_)
        if (entry.live && entry.shapeDirty) BuildColliderShape(entry);
    GatherSolidsOfDirtyBodies();
    for (int i = 0; i < static_cast<int>(bodies_.size()); ++i)
        if (bodies_[i].live && bodies_[i].dirty) BuildBody(i);
    for (int i = 0; i < static_cast<int>(colliders_.size()); ++i)
        if (colliders_[i].live && colliders_[i].objectDirty) BuildOwnObject(i);
}

// The solid colliders of each body to build, in slot order (its compound's child order).
void BulletScene::GatherSolidsOfDirtyBodies() {
    // The lists are cleared, not freed, so their memory serves the next rebuild. One pass over the
    // colliders fills them for all dirty bodies, instead of one pass per body.
    if (solidsOf_.size() < bodies_.size()) solidsOf_.resize(bodies_.size());
    for (std::vector<int>& solids : solidsOf_) solids.clear();
    for (int i = 0; i < static_cast<int>(colliders_.size()); ++i) {
        const ColliderEntry& entry = colliders_[i];
        if (entry.live && !entry.trigger && entry.body != kNoSlot && bodies_[entry.body].dirty)
            solidsOf_[entry.body].push_back(i);
    }
}

void BulletScene::BuildColliderShape(ColliderEntry& entry) {
    entry.desc.points = &entry.points;  // entries move when the table grows
    entry.scaled = ScaleShape(entry.desc, entry.scale);
    const ScaledShape& s = entry.scaled;
    std::unique_ptr<btCollisionShape> shape;
    switch (s.kind) {
        case ColliderShape::Kind::Box:
            shape = std::make_unique<btBoxShape>(ToBt(s.halfExtents));
            break;
        case ColliderShape::Kind::Sphere:
            shape = std::make_unique<btSphereShape>(s.radius);
            break;
        case ColliderShape::Kind::Capsule:
            // Bullet's height is the straight part without the caps: radius 0.5 and halfSegment 1
            // give a capsule 3 long. Each axis has its own class.
            if (s.axis == 0)
                shape = std::make_unique<btCapsuleShapeX>(s.radius, 2.0f * s.halfSegment);
            else if (s.axis == 2)
                shape = std::make_unique<btCapsuleShapeZ>(s.radius, 2.0f * s.halfSegment);
            else
                shape = std::make_unique<btCapsuleShape>(s.radius, 2.0f * s.halfSegment);
            break;
        case ColliderShape::Kind::ConvexMesh: {
            if (entry.points.empty()) {
                Log::Warning("MeshCollider on " + entry.collider->GetNode()->Name() + " has no points");
                // A mesh without points still gets a tiny sphere, so that bodies and objects can
                // rely on a shape being there.
                shape = std::make_unique<btSphereShape>(kMinShapeSize);
                break;
            }
            shape = hulls_.Build(entry.points, entry.scale);
            break;
        }
    }
    if (entry.shape) retiredShapes_.push_back(std::move(entry.shape));
    entry.shape = std::move(shape);
    entry.shapeDirty = false;
}

void BulletScene::BuildBody(int slot) {
    BodyEntry& body = bodies_[slot];
    Rigidbody* rb = body.rigidbody;
    const Node* node = rb->GetNode();
    btTransform nodeFrame = NodeFrame(*node);

    body.solids.clear();
    int group = 0;
    int mask = 0;
    // The place in solids becomes the child index in the compound, by which contacts and ray hits
    // find the collider again. Group and mask are unions: layers 0 and 3 give group 1 | 8 = 9, so
    // queries and contacts have to check the single collider's layer again.
    for (int i : solidsOf_[slot]) {
        ColliderEntry& entry = colliders_[i];
        if (entry.shapeDirty) BuildColliderShape(entry);
        entry.offset = nodeFrame.inverse() * ColliderWorld(entry);
        entry.moved = false;
        entry.childIndex = static_cast<int>(body.solids.size());
        body.solids.push_back(i);
        group |= static_cast<int>(1u << entry.layer);
        mask |= static_cast<int>(Layers::CollisionMask(entry.layer));
    }

    btCollisionShape* shape;
    // The old compound must live until the body has been given its new shape below.
    std::unique_ptr<btCompoundShape> oldCompound = std::move(body.compound);
    body.followedValid = false;  // the shape's offset may change: its triggers are placed again
    if (body.solids.empty()) {
        shape = emptyBodyShape_.get();
        body.shapeOffset.setIdentity();
    } else if (body.solids.size() == 1 && colliders_[body.solids[0]].collider->GetNode() == node) {
        // A single solid on the body's own node needs no compound: its shape is used directly and
        // the body's frame is shifted by the offset. Code that wants the node's pose has to
        // multiply by the inverse of shapeOffset.
        const ColliderEntry& only = colliders_[body.solids[0]];
        shape = only.shape.get();
        body.shapeOffset = only.offset;
    } else {
        body.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(body.solids.size()));
        for (int solid : body.solids)
            body.compound->addChildShape(colliders_[solid].offset, colliders_[solid].shape.get());
        shape = body.compound.get();
        body.shapeOffset.setIdentity();
    }

    btTransform frame = nodeFrame * body.shapeOffset;
    if (!body.body) {
        btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, shape);
        body.body = std::make_unique<btRigidBody>(info);
        // Velocities stored in the component while there was no Bullet body are taken over here
        // and then cleared, since from now on the Bullet body holds them.
        body.body->setLinearVelocity(ToBt(rb->velocity_));
        body.body->setAngularVelocity(ToBt(rb->angularVelocity_));
        body.body->setSleepingThresholds(0.1f, 0.1f);
        // Thrown pieces tumble well enough without the gyroscopic term, a fifth of the solver's setup.
        body.body->setFlags(body.body->getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
        rb->velocity_ = rb->angularVelocity_ = Vec3{0.0f};
    } else {
        body.body->setCollisionShape(shape);
    }
    oldCompound.reset();
    body.body->setWorldTransform(frame);
    // Bullet derives kinematic velocity from the gap between both transforms; setting both makes
    // the placement a jump without speed.
    body.body->setInterpolationWorldTransform(frame);
    body.body->setUserIndex(kNoSlot);
    body.body->setUserIndex2(slot + 1);

    // Settings, then into the world.
    body.kinematic = rb->IsKinematic();
    // The flags are read before setMassProps, which marks a zero mass as static; writing them back
    // afterwards removes that mark and leaves the body kinematic.
    int flags = body.body->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (body.kinematic) {
        body.body->setMassProps(0.0f, btVector3(0, 0, 0));
        body.body->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        body.body->setActivationState(DISABLE_DEACTIVATION);
        body.body->setLinearVelocity(btVector3(0, 0, 0));
        body.body->setAngularVelocity(btVector3(0, 0, 0));
    } else {
        body.body->setCollisionFlags(flags);
        // A plain setActivationState would not leave DISABLE_DEACTIVATION, which the body has if
        // it was kinematic before.
        body.body->forceActivationState(ACTIVE_TAG);
    }
    body.body->setUserIndex3(body.kinematic ? 0 : kDynamicTag);
    body.mass = -1.0f;  // settings are (re)applied below
    // A kinematic body with no solid part touches nothing: in Bullet's world it would only have
    // its bounds refreshed every step. It stays out until a joint needs it there.
    if (!body.kinematic || !body.solids.empty()) world_->addRigidBody(body.body.get(), group, mask);
    outsideChanged_ = true;
    body.inWorld = true;
    body.dirty = false;
    body.teleport = false;
    body.built = true;
    // Node changes up to now are part of this build, so they do not count as a teleport. The new
    // generation makes SyncJoints rebuild its constraints, whose frames depend on shapeOffset.
    body.syncedVersion = node->TransformVersion();
    ++body.generation;
    // Comes after addRigidBody, which may give the body the world's gravity; ApplySettings then
    // puts the body's own in place.
    ApplySettings(body);
    body.body->activate(true);
}

void BulletScene::ApplySettings(BodyEntry& body) {
    const Rigidbody* rb = body.rigidbody;
    body.settingsChanged = false;
    btRigidBody* b = body.body.get();
    if (rb->Mass() != body.mass) {
        body.mass = rb->Mass();
        if (!body.kinematic) {
            float mass = ClampMass(rb->Mass());
            // The inertia of a unit cube, for bodies without a solid part: mass 3 gives 0.5 per
            // axis. With solids, the shape works out its own.
            btVector3 inertia(mass / 6.0f, mass / 6.0f, mass / 6.0f);
            if (!body.solids.empty()) b->getCollisionShape()->calculateLocalInertia(mass, inertia);
            b->setMassProps(mass, inertia);
            b->updateInertiaTensor();
        }
    }
    if (rb->Drag() != body.drag || rb->AngularDrag() != body.angularDrag) {
        body.drag = rb->Drag();
        body.angularDrag = rb->AngularDrag();
        b->setDamping(DragToDamping(rb->Drag(), fixedDt_), DragToDamping(rb->AngularDrag(), fixedDt_));
    }
    if (rb->UseGravity() != body.useGravity && !body.kinematic) b->activate(true);  // a resting body starts to fall
    body.useGravity = rb->UseGravity();
    int flags = b->getFlags();
    // The flag keeps Bullet from handing the world's gravity to this body later, when that gravity
    // is set or the body is added again.
    b->setFlags(rb->UseGravity() ? flags & ~BT_DISABLE_WORLD_GRAVITY : flags | BT_DISABLE_WORLD_GRAVITY);
    b->setGravity(rb->UseGravity() && !body.kinematic ? world_->getGravity() : btVector3(0, 0, 0));
    body.constraints = rb->Constraints();
    using C = RigidbodyConstraints;
    // A frozen axis gets factor 0 and a free one 1: FreezePositionY alone gives (1, 0, 1).
    auto axis = [&](C flag) { return HasFlag(rb->Constraints(), flag) ? 0.0f : 1.0f; };
    btVector3 linear(axis(C::FreezePositionX), axis(C::FreezePositionY), axis(C::FreezePositionZ));
    btVector3 angular(axis(C::FreezeRotationX), axis(C::FreezeRotationY), axis(C::FreezeRotationZ));
    b->setLinearFactor(linear);
    b->setAngularFactor(angular);
    b->setLinearVelocity(b->getLinearVelocity() * linear);  // frozen axes stop at once
    b->setAngularVelocity(b->getAngularVelocity() * angular);
    body.detection = rb->CollisionDetection();
    if (rb->CollisionDetection() == CollisionDetectionMode::Continuous && !body.solids.empty()) {
        btVector3 centre;
        btScalar radius;
        b->getCollisionShape()->getBoundingSphere(centre, radius);
        // With a bounding radius of 1, a body that moves more than 0.5 in a step is swept as a
        // sphere of radius 0.5, which helps against passing through thin walls. A threshold of 0
        // turns sweeping off.
        b->setCcdMotionThreshold(radius * 0.5f);
        b->setCcdSweptSphereRadius(radius * 0.5f);
    } else {
        b->setCcdMotionThreshold(0.0f);
    }
}

void BulletScene::BuildOwnObject(int slot) {
    ColliderEntry& entry = colliders_[slot];
    entry.objectDirty = false;
    DestroyOwnObject(entry);
    if (entry.body != kNoSlot && !entry.trigger) return;  // part of its body's shape
    if (entry.shapeDirty) BuildColliderShape(entry);

    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(entry.shape.get());
    btTransform pose;
    int tags = entry.trigger ? kTriggerTag : 0;
    if (entry.body == kNoSlot) {
        object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                  (entry.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
        pose = ColliderWorld(entry);
    } else {
        const BodyEntry& body = bodies_[entry.body];
        object->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        entry.offset = NodeFrame(*body.rigidbody->GetNode()).inverse() * ColliderWorld(entry);
        // The pose is taken from the Bullet body when there is one, so the trigger sits where the
        // simulation has the body.
        pose = body.body ? body.body->getWorldTransform() * body.shapeOffset.inverse() * entry.offset
                         : ColliderWorld(entry);
        if (!body.kinematic) tags |= kDynamicTag;
    }
    object->setWorldTransform(pose);
    object->setInterpolationWorldTransform(pose);
    object->setUserIndex(slot);
    object->setUserIndex2(entry.body + 1);
    object->setUserIndex3(tags);
    world_->addCollisionObject(object.get(), static_cast<int>(1u << entry.layer),
                               static_cast<int>(Layers::CollisionMask(entry.layer)));
    // Own objects rest unless they moved (pairs of two resting objects are skipped). A new trigger
    // of a body is tested against everything once; a new static one keeps the tight bounds it was
    // added with and wakes the resting triggers of bodies it overlaps instead.
    object->forceActivationState(ISLAND_SLEEPING);
    entry.moved = false;
    entry.object = std::move(object);
    if (entry.body != kNoSlot) {
        std::vector<int>& triggers = bodies_[entry.body].triggers;
        if (std::find(triggers.begin(), triggers.end(), slot) == triggers.end()) triggers.push_back(slot);
        // Remembered apart from entry.body, which ResolveOwners may change before the object is
        // destroyed.
        entry.objectBody = entry.body;
        MarkOffsetChanged(entry);
        WakeForOneStep(slot);
    } else {
        WakeBodyTriggersAround(*entry.object);
    }
}

void BulletScene::DestroyOwnObject(ColliderEntry& entry) {
    if (!entry.object) return;
    if (entry.objectBody != kNoSlot) {
        std::vector<int>& triggers = bodies_[entry.objectBody].triggers;
        // The slot comes from the address, so entry has to be an element of colliders_ and not a
        // copy.
        int slot = static_cast<int>(&entry - colliders_.data());
        triggers.erase(std::remove(triggers.begin(), triggers.end(), slot), triggers.end());
        entry.objectBody = kNoSlot;
    }
    world_->removeCollisionObject(entry.object.get());
    entry.object.reset();
}

void BulletScene::MarkOffsetChanged(ColliderEntry& entry) {
    entry.offsetChanged = true;
    bodies_[entry.body].triggersMoved = true;
}

// Takes the body out of the world before freeing it, and frees the compound after the body that
// points at it. A body left outside Bullet has nothing to be removed from.
void BulletScene::RemoveBodyFromWorld(BodyEntry& body) {
    if (!body.body) return;
    if (body.inWorld && InBullet(body)) world_->removeRigidBody(body.body.get());
    body.inWorld = false;
    body.body.reset();
    body.compound.reset();
}

void BulletScene::PlaceObjects() {
    for (BodyEntry& body : bodies_) {
        if (!body.live || !body.teleport || !body.inWorld) continue;
        body.teleport = false;
        btTransform frame = NodeFrame(*body.rigidbody->GetNode());
        if (!(body.shapeOffset == btTransform::getIdentity())) frame = frame * body.shapeOffset;
        body.body->setWorldTransform(frame);
        body.body->setInterpolationWorldTransform(frame);
        if (InBullet(body)) {
            body.body->updateInertiaTensor();
            // Forced bounds updates are turned off, so a jump has to refresh them by hand, as it
            // does for the static colliders below.
            world_->updateSingleAabb(body.body.get());
        }
        if (!body.kinematic) body.body->activate(true);
    }
    for (int slot : movedColliders_) {
        ColliderEntry& entry = colliders_[slot];
        if (!entry.live || !entry.moved) continue;
        entry.moved = false;
        if (!entry.object) continue;
        if (entry.body == kNoSlot) {
            btTransform pose = ColliderWorld(entry);
            entry.object->setWorldTransform(pose);
            entry.object->setInterpolationWorldTransform(pose);
            world_->updateSingleAabb(entry.object.get());
            WakeForOneStep(slot);
        } else {
            // Just the offset is worked out here; FollowBodies sets the pose, after moves asked of
            // the body have been applied.
            entry.offset = NodeFrame(*bodies_[entry.body].rigidbody->GetNode()).inverse() * ColliderWorld(entry);
            MarkOffsetChanged(entry);
        }
    }
    movedColliders_.clear();
}

void BulletScene::ApplyMovesAndForces(float dt) {
    for (BodyEntry& body : bodies_) {
        if (!body.live || !body.inWorld) continue;
        Rigidbody* rb = body.rigidbody;
        btRigidBody* b = body.body.get();
        if (body.settingsChanged) ApplySettings(body);

        body.moved = false;
        if (rb->hasMovePosition_ || rb->hasMoveRotation_) {
            // A move may ask for position or rotation alone; the other half is kept from the
            // body's present node pose.
            btTransform nodePose = b->getWorldTransform() * body.shapeOffset.inverse();
            btTransform target(rb->hasMoveRotation_ ? ToBt(glm::normalize(rb->moveRotation_)) : nodePose.getRotation(),
                               rb->hasMovePosition_ ? ToBt(rb->movePosition_) : nodePose.getOrigin());
            target = target * body.shapeOffset;
            b->setWorldTransform(target);
            // A kinematic body keeps its old interpolation pose, and Bullet reads velocity from
            // the gap: 0 to 0.1 in 0.02 seconds is 5 per second, which pushes what it meets. Other
            // bodies get both poses and so jump without gaining speed.
            if (!body.kinematic) {
                b->setInterpolationWorldTransform(target);
                b->activate(true);
            }
            b->updateInertiaTensor();
            rb->hasMovePosition_ = rb->hasMoveRotation_ = false;
            body.moved = true;
        }
        if (rb->hasPendingForces_) {
            if (!body.kinematic) {
                // The delta counts once and the acceleration is scaled by dt: a delta of 1 plus an
                // acceleration of 10 over 0.02 seconds adds 1.2.
                btVector3 dv = ToBt(rb->pendingDeltaV_ + rb->pendingAcceleration_ * dt) * b->getLinearFactor();
                btVector3 torqueImpulse = ToBt(rb->pendingTorque_ * dt + rb->pendingTorqueImpulse_);
                // Torque goes through the inverse inertia; delta omega and angular acceleration
                // are already free of it and are added as they are.
                btVector3 dw = b->getInvInertiaTensorWorld() * torqueImpulse +
                               ToBt(rb->pendingDeltaOmega_ + rb->pendingAngularAcceleration_ * dt);
                b->setLinearVelocity(b->getLinearVelocity() + dv);
                b->setAngularVelocity(b->getAngularVelocity() + dw * b->getAngularFactor());
                b->activate(true);
            }
            // Cleared for kinematic bodies too, so forces they ignored do not break loose when
            // they turn dynamic.
            rb->pendingDeltaV_ = rb->pendingAcceleration_ = Vec3{0.0f};
            rb->pendingTorque_ = rb->pendingTorqueImpulse_ = Vec3{0.0f};
            rb->pendingDeltaOmega_ = rb->pendingAngularAcceleration_ = Vec3{0.0f};
            rb->hasPendingForces_ = false;
        }
        // Kept for Merge, which reports velocities from before the impact. For a kinematic body it
        // is worked out from the distance about to be covered, as Bullet does that later, in the
        // step.
        if (body.kinematic)
            body.preVelocity = dt > 0.0f ? (b->getWorldTransform().getOrigin() -
                                            b->getInterpolationWorldTransform().getOrigin()) / dt
                                         : btVector3(0, 0, 0);
        else
            body.preVelocity = b->getLinearVelocity();
    }
}

void BulletScene::SyncJoints() {
    for (JointEntry& joint : joints_) {
        if (!joint.live) continue;
        FixedJoint* component = joint.joint;
        ObjectHandle wanted = component->connectedBody.Handle();
        Rigidbody* connected = component->connectedBody.Get();
        // A new target starts the joint over with a relative pose measured afresh, and lets a
        // released joint hold again.
        if (!joint.targetChosen || !(wanted == joint.target)) {
            DropJointConstraint(joint);
            joint.target = wanted;
            joint.targetChosen = true;
            joint.released = false;
            joint.relativeSet = false;
        }
        if (joint.released) continue;
        // Index 0 means no connected body was set, and the joint holds to the world instead.
        bool toBody = wanted.index != 0;
        if (toBody && !connected) {  // the connected body is gone: let go for good
            DropJointConstraint(joint);
            joint.released = true;
            continue;
        }
        int own = kNoSlot;
        const Node* node = component->GetNode();
        for (size_t i = 0; i < node->ComponentCount() && own == kNoSlot; ++i)
            if (auto* rb = ComponentCast<Rigidbody>::Of(node->ComponentAt(i)); rb && rb->slot_ != kNoSlot) own = rb->slot_;
        int other = toBody ? connected->slot_ : kNoSlot;
        bool ready = own != kNoSlot && bodies_[own].inWorld && own != other &&
                     (!toBody || (other != kNoSlot && bodies_[other].inWorld));
        // The constraint is dropped but the relative pose is kept, so the joint comes back as it
        // was once both bodies are in.
        if (!ready) {
            DropJointConstraint(joint);
            continue;
        }
        BodyEntry& a = bodies_[own];
        PutInBullet(a);
        if (other != kNoSlot) PutInBullet(bodies_[other]);
        // Same bodies in the same build: the constraint still fits and is left as it is. A changed
        // generation means shapeOffset may have changed, and with it the frames.
        if (joint.constraint && joint.bodyA == own && joint.bodyB == other && joint.generationA == a.generation &&
            (other == kNoSlot || joint.generationB == bodies_[other].generation))
            continue;
        DropJointConstraint(joint);
        btTransform nodeA = a.body->getWorldTransform() * a.shapeOffset.inverse();
        // Measured once per target. Measuring again at each rebuild would take the solver's small
        // errors as the new rest pose.
        if (!joint.relativeSet) {
            joint.relative = nodeA;
            if (other != kNoSlot) {
                const BodyEntry& b = bodies_[other];
                joint.relative = (b.body->getWorldTransform() * b.shapeOffset.inverse()).inverse() * nodeA;
            }
            joint.relativeSet = true;
        }
        // Both frames describe A's node pose: one as seen from A's shifted frame, the other
        // through the stored relative pose. They coincide when the joint is at rest.
        btTransform frameA = a.shapeOffset.inverse();
        btRigidBody* bodyB = other != kNoSlot ? bodies_[other].body.get() : &btTypedConstraint::getFixedBody();
        btTransform frameB = other != kNoSlot ? bodies_[other].shapeOffset.inverse() * joint.relative : joint.relative;
        joint.constraint = std::make_unique<btFixedConstraint>(*a.body, *bodyB, frameA, frameB);
        // True turns off collisions between the two joined bodies.
        world_->addConstraint(joint.constraint.get(), true);
        joint.bodyA = own;
        joint.bodyB = other;
        joint.generationA = a.generation;
        joint.generationB = other != kNoSlot ? bodies_[other].generation : 0;
    }
}

bool BulletScene::InBullet(const BodyEntry& body) { return body.body && body.body->getBroadphaseHandle(); }

void BulletScene::PutInBullet(BodyEntry& body) {
    if (!body.inWorld || InBullet(body)) return;
    world_->addRigidBody(body.body.get(), 0, 0);  // no solids: no group, no mask
    outsideChanged_ = true;
}

// Bullet works out the velocities of its kinematic bodies before a step; this does it for the
// ones it does not hold. A body still since its last turn keeps what that turn gave.
void BulletScene::SaveKinematicStatesOutside(float dt) {
    if (btFuzzyZero(dt)) return;
    // The list is rebuilt after a body was built or put into Bullet and otherwise reused; the
    // checks in the loop cover bodies that left since.
    if (outsideChanged_) {
        outsideChanged_ = false;
        outside_.clear();
        for (int i = 0; i < static_cast<int>(bodies_.size()); ++i)
            if (bodies_[i].live && bodies_[i].inWorld && bodies_[i].kinematic && !InBullet(bodies_[i]))
                outside_.push_back(i);
    }
    if (kinematicSaves_.size() < bodies_.size()) kinematicSaves_.resize(bodies_.size());
    for (int i : outside_) {
        BodyEntry& body = bodies_[i];
        if (!body.live || !body.inWorld || !body.kinematic || InBullet(body)) continue;
        btRigidBody* b = body.body.get();
        if (b->getActivationState() == ISLAND_SLEEPING) continue;
        KinematicSave& saved = kinematicSaves_[i];
        const btTransform& now = b->getWorldTransform();
        bool still = SameBits(now, b->getInterpolationWorldTransform());
        // After a move, the first still turn must run once more to bring the velocity back to
        // zero, so saved.still has to be set as well. From the second still turn on, with equal
        // dt, build and pose, the call is skipped.
        if (still && saved.still && saved.dt == dt && saved.generation == body.generation &&
            SameBits(now, saved.pose))
            continue;  // the same inputs as last time: the same velocities
        b->saveKinematicState(dt);
        saved = {now, dt, body.generation, still};
    }
}

// Does nothing without a constraint, so callers need not ask. The relative pose is left in the
// joint for a later rebuild.
void BulletScene::DropJointConstraint(JointEntry& joint) {
    if (!joint.constraint) return;
    world_->removeConstraint(joint.constraint.get());
    joint.constraint.reset();
    joint.bodyA = joint.bodyB = kNoSlot;
}

// ---- after the step ----

void BulletScene::WriteBack() {
    for (int slot : writeOrder_) {
        BodyEntry& body = bodies_[slot];
        body.written = false;
        if (!body.live || !body.inWorld) continue;
        bool active = body.body->isActive();
        // The wasActive flag gives a body one more write in the step it falls asleep, so its node
        // ends on the final pose. A kinematic body is written just when a move was applied, as its
        // node is otherwise the source.
        bool write = body.kinematic ? body.moved : (active || body.wasActive);
        body.wasActive = active;
        if (!write) continue;
        const btTransform& simulated = body.body->getWorldTransform();
        btTransform pose =
            body.shapeOffset == btTransform::getIdentity() ? simulated : simulated * body.shapeOffset.inverse();
        Node* node = body.rigidbody->GetNode();
        writing_ = node;
        node->SetPositionAndRotation(ToVec(pose.getOrigin()), ToQuat(pose.getRotation()));
        writing_ = nullptr;
        body.written = true;
        // The node is not armed again here; CheckWrittenNodes follows it by version until the body
        // rests.
        if (!body.unarmed) {
            body.unarmed = true;
            written_.push_back(slot);
        }
        // The versions just written are ours: only later changes count as moves. Parents are
        // written first, so no later write here reaches this node or its colliders' nodes.
        body.syncedVersion = node->TransformVersion();
        auto taken = [this](int collider) {
            if (collider != kNoSlot) colliders_[collider].syncedVersion = colliders_[collider].node->TransformVersion();
        };
        for (int solid : body.solids) taken(solid);
        for (int trigger : body.triggers) taken(trigger);
    }
}

// ---- state for the components' accessors ----

btTransform BulletScene::ColliderWorld(const ColliderEntry& entry) const {
    // The centre goes through the whole node transform, scale included, but the pose takes
    // rotation only: centre (0, 1, 0) under scale 2 sits 2 above an unrotated node, and the shape
    // carries the scale itself.
    const Node* node = entry.collider->GetNode();
    return MakeTransform(node->TransformPoint(entry.center), node->Rotation());
}

btRigidBody* BulletScene::BodyOf(const Rigidbody* rigidbody) const {
    // Gives null for a body that is not registered or not built yet, so callers must check.
    int slot = rigidbody->slot_;
    if (slot == kNoSlot || slot >= static_cast<int>(bodies_.size())) return nullptr;
    return bodies_[slot].body.get();
}

const btConvexShape* BulletScene::HullOf(const Collider* collider) const {
    int slot = collider->slot_;
    if (slot == kNoSlot) return nullptr;
    const ColliderEntry& entry = colliders_[slot];
    // A shape about to be rebuilt is not handed out, as it may not match the collider any more.
    // The pointer is borrowed and should not be kept over a sync.
    if (entry.shapeDirty || !entry.shape || entry.scaled.kind != ColliderShape::Kind::ConvexMesh) return nullptr;
    return static_cast<const btConvexShape*>(entry.shape.get());
}

bool BulletScene::JointHolds(const FixedJoint* joint) const {
    // A joint that waits for its bodies or was released has no constraint and counts as not
    // holding.
    int slot = joint->slot_;
    return slot != kNoSlot && joints_[slot].constraint != nullptr;
}

size_t BulletScene::TouchingPairCount() const { return contacts_->TouchingPairCount(); }

std::optional<RaycastHit> BulletScene::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                               uint32_t layerMask, bool includeTriggers) {
    return queries_->Raycast(origin, direction, maxDistance, layerMask, includeTriggers);
}

std::vector<RaycastHit> BulletScene::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                uint32_t layerMask, bool includeTriggers) {
    return queries_->RaycastAll(origin, direction, maxDistance, layerMask, includeTriggers);
}

int BulletScene::OverlapSphere(const Vec3& centre, float radius, Collider** buffer, int capacity, uint32_t layerMask,
                               bool includeTriggers) {
    return queries_->OverlapSphere(centre, radius, buffer, capacity, layerMask, includeTriggers);
}

int BulletScene::ColliderOf(const btCollisionObject* object, int childIndex) const {
    return tables_.ColliderOf(object, childIndex);
}

bool BulletScene::ColliderMatches(int slot, uint32_t layerMask, bool includeTriggers) const {
    return tables_.ColliderMatches(slot, layerMask, includeTriggers);
}

Vec3 BulletScene::Gravity() const { return ToVec(world_->getGravity()); }

void BulletScene::SetGravity(const Vec3& gravity) {
    // Bullet passes the new gravity on to awake bodies; resting ones are set and woken here, so
    // they react too.
    world_->setGravity(ToBt(gravity));
    for (BodyEntry& body : bodies_)
        if (body.live && body.body && body.useGravity && !body.kinematic) {
            body.body->setGravity(ToBt(gravity));
            body.body->activate(true);
        }
}

}  // namespace engine
