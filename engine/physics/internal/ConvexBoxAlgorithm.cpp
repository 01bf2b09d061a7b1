/*
 * Contacts come from comparing the convex piece with the box in the box's own frame, where the box
 * is axis-aligned. CreateFunc picks the algorithm when Bullet first pairs two bodies, and
 * processCollision then runs for that pair with one manifold kept between calls. FaceContacts
 * either proves the two apart, writes corner contacts for a single face, or gives up, in which
 * case GeneralContacts runs the configuration's own algorithm on the same manifold. The order of
 * the two bodies is settled at construction, and everything later relies on it staying the same.
 */
#include "engine/physics/internal/ConvexBoxAlgorithm.h"

#include <BulletCollision/BroadphaseCollision/btDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionConfiguration.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

namespace engine {

namespace {

constexpr int kMaxCorners = 32;  // more than a cut hull keeps; larger hulls take the general path

// The piece's corners in its own frame, each rounded by `radius`. False for a shape it cannot list.
bool CornersOf(const btCollisionShape* shape, btVector3* corners, int& count, btScalar& radius) {
    // The corners and radius may be used only after a true return. The static casts are sound
    // because the shape type has just been matched.
    switch (shape->getShapeType()) {
        case CONVEX_HULL_SHAPE_PROXYTYPE: {
            const auto* hull = static_cast<const btConvexHullShape*>(shape);
            count = hull->getNumPoints();
            // Checked before any corner is written, since the caller's array holds kMaxCorners
            // entries.
            if (count == 0 || count > kMaxCorners) return false;
            const btVector3* points = hull->getUnscaledPoints();
            // The hull stores its points unscaled, so the local scaling has to be applied here.
            const btVector3& scaling = hull->getLocalScalingNV();
            for (int i = 0; i < count; ++i) corners[i] = points[i] * scaling;
            radius = hull->getMarginNV();
            return true;
        }
        case BOX_SHAPE_PROXYTYPE: {
            // The margin is already inside these half extents, so the radius stays 0; adding it
            // again would make the box float.
            const btVector3 half = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
            // The low three bits of i pick the signs: i = 5 (binary 101) gives +x, -y, +z.
            for (int i = 0; i < 8; ++i)
                corners[i].setValue(i & 1 ? half.x() : -half.x(), i & 2 ? half.y() : -half.y(),
                                    i & 4 ? half.z() : -half.z());
            count = 8;
            radius = 0;
            return true;
        }
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto* capsule = static_cast<const btCapsuleShape*>(shape);
            btVector3 half(0, 0, 0);
            // A capsule is its core segment swollen by the radius, so the two segment ends are
            // enough. The half height here leaves out the round caps.
            half[capsule->getUpAxis()] = capsule->getHalfHeight();
            corners[0] = half;
            corners[1] = -half;
            count = 2;
            radius = capsule->getRadius();
            return true;
        }
        default:
            return false;
    }
}

// Which of the two is the static box (of two boxes, the static one).
bool StaticBoxFirst(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1) {
    // At least one of the two must be a box, as the pairs set up in Register ensure. With two
    // boxes neither of which is static, this names body1, and CreateFunc then turns the pair down.
    if (body1->getCollisionShape()->getShapeType() != BOX_SHAPE_PROXYTYPE) return true;
    if (body0->getCollisionShape()->getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
    return body0->getCollisionObject()->isStaticObject();
}

}  // namespace

ConvexBoxAlgorithm::ConvexBoxAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                                       const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                                       btCollisionAlgorithmCreateFunc* general)
    : btActivatingCollisionAlgorithm(ci, body0, body1),
      generalFunc_(general),
      boxFirst_(StaticBoxFirst(body0, body1)) {}

ConvexBoxAlgorithm::~ConvexBoxAlgorithm() {
    // The general algorithm goes first because it was handed manifold_. Its memory came from the
    // dispatcher, so it is destroyed by an explicit destructor call and then given back instead of
    // deleted.
    if (general_) {
        general_->~btCollisionAlgorithm();
        m_dispatcher->freeCollisionAlgorithm(general_);
    }
    if (manifold_) m_dispatcher->releaseManifold(manifold_);
}

void ConvexBoxAlgorithm::getAllContactManifolds(btManifoldArray& manifoldArray) {
    // The general algorithm works on this same manifold, so reporting it once covers both paths.
    if (manifold_) manifoldArray.push_back(manifold_);
}

void ConvexBoxAlgorithm::processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                                          const btDispatcherInfo& dispatchInfo, btManifoldResult* resultOut) {
    const btCollisionObjectWrapper* convex = boxFirst_ ? body1 : body0;
    const btCollisionObjectWrapper* box = boxFirst_ ? body0 : body1;
    // In the pair's own order, as Bullet's algorithms keep theirs: the general one shares it.
    if (!manifold_) manifold_ = m_dispatcher->getNewManifold(body0->getCollisionObject(), body1->getCollisionObject());
    // The manifold must exist and be set on the result before FaceContacts, which reads its
    // breaking threshold and adds points through the result.
    resultOut->setPersistentManifold(manifold_);
    switch (FaceContacts(convex, box, resultOut)) {
        case Outcome::Apart:
            // Points from an earlier step would otherwise go on pushing bodies that have parted.
            if (manifold_->getNumContacts()) manifold_->clearManifold();
            return;
        case Outcome::Contacts:
            break;
        case Outcome::Unsure:
            GeneralContacts(body0, body1, dispatchInfo, resultOut);
            break;
    }
    // Kept points are moved along with the bodies, and those that have drifted out of reach are
    // dropped.
    if (manifold_->getNumContacts()) resultOut->refreshContactPoints();
}

// Box axes only: the piece's bounds in the box's frame against the box, then the corners below the
// face it lies on, when its footprint is inside that face.
ConvexBoxAlgorithm::Outcome ConvexBoxAlgorithm::FaceContacts(const btCollisionObjectWrapper* convex,
                                                             const btCollisionObjectWrapper* box,
                                                             btManifoldResult* resultOut) {
    btVector3 corners[kMaxCorners];
    int count = 0;
    btScalar radius = 0;
    // A shape with no corner list is not an error; the general algorithm handles it.
    if (!CornersOf(convex->getCollisionShape(), corners, count, radius)) return Outcome::Unsure;

    const btTransform& boxPose = box->getWorldTransform();
    const btTransform inBox = boxPose.inverseTimes(convex->getWorldTransform());
    // The bounds start inside out, so the first corner sets both ends.
    btVector3 low(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
    btVector3 high(-BT_LARGE_FLOAT, -BT_LARGE_FLOAT, -BT_LARGE_FLOAT);
    for (int i = 0; i < count; ++i) {
        corners[i] = inBox(corners[i]);
        low.setMin(corners[i]);
        high.setMax(corners[i]);
    }
    const btVector3 rounding(radius, radius, radius);
    low -= rounding;
    high += rounding;

    const btVector3 half = static_cast<const btBoxShape*>(box->getCollisionShape())->getHalfExtentsWithMargin();
    // Points up to this distance above the face still count, so contacts exist slightly before
    // touching.
    const btScalar reach = manifold_->getContactBreakingThreshold();
    int axis = 0;
    btScalar side = 1;
    btScalar leastExit = BT_LARGE_FLOAT;
    for (int i = 0; i < 3; ++i) {
        // A gap wider than reach along one box axis is enough to prove the two apart. Overlap on
        // all three does not prove contact, as the piece may pass an edge diagonally.
        if (low[i] > half[i] + reach || high[i] < -half[i] - reach) return Outcome::Apart;
        // How far the piece must move along +axis or -axis to leave the box; the smallest of the
        // six picks the face. With half 0.5, a piece spanning 0.49 to 1.49 leaves upwards after
        // 0.01 but downwards after 1.99, so it lies on the + face. A tie keeps the earlier
        // candidate.
        btScalar upExit = half[i] - low[i];
        btScalar downExit = high[i] + half[i];
        if (upExit < leastExit) leastExit = upExit, axis = i, side = 1;
        if (downExit < leastExit) leastExit = downExit, axis = i, side = -1;
    }
    // Outside the face's outline the flat slab no longer stands for the box: a corner there would
    // get a contact on empty air beyond the edge.
    for (int i = 0; i < 3; ++i)
        if (i != axis && (low[i] < -half[i] || high[i] > half[i])) return Outcome::Unsure;  // near an edge

    btVector3 normal(0, 0, 0);
    normal[axis] = side;
    // Only the rotation applies to a direction, so the box's position is left out.
    const btVector3 worldNormal = boxPose.getBasis() * normal;
    // Bullet takes the normal on the pair's second body and the point on it: the face's, or, with
    // the box first, the reversed normal at the piece's corner.
    auto add = [&](int corner, btScalar distance) {
        btVector3 onFace = corners[corner];
        // Moves the corner straight along the axis onto the face. With the box first, adding
        // worldNormal * distance then leads back to the piece's surface: a distance of -0.02 puts
        // the point 0.02 below the face.
        onFace[axis] = side * half[axis];
        if (boxFirst_)
            resultOut->addContactPoint(-worldNormal, boxPose(onFace) + worldNormal * distance, distance);
        else
            resultOut->addContactPoint(worldNormal, boxPose(onFace), distance);
    };
    // A full manifold keeps its points up to date itself: like GJK, only the deepest corner is
    // offered again, so a piece at rest costs one point a step.
    bool full = manifold_->getNumContacts() == MANIFOLD_CACHE_SIZE;
    int deepest = -1;
    btScalar deepestDistance = reach;
    for (int i = 0; i < count; ++i) {
        // Negative when the rounded corner is below the face. A capsule end at 0.88 with radius
        // 0.4 over a half extent of 0.5 gives -0.02. The side factor makes the same formula serve
        // the lower face.
        btScalar distance = side * corners[i][axis] - half[axis] - radius;
        if (distance >= reach) continue;
        if (!full) add(i, distance);
        if (distance < deepestDistance) deepestDistance = distance, deepest = i;
    }
    if (full && deepest >= 0) add(deepest, deepestDistance);
    return Outcome::Contacts;
}

void ConvexBoxAlgorithm::GeneralContacts(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                                         const btDispatcherInfo& dispatchInfo, btManifoldResult* resultOut) {
    // Made once and kept for the life of the pair, so a piece that rocks between a face and an
    // edge does not rebuild it. Passing manifold_ in ci makes both paths fill one set of points,
    // and the bodies go in the pair's own order to match it.
    if (!general_) {
        btCollisionAlgorithmConstructionInfo ci(m_dispatcher, 1);
        ci.m_manifold = manifold_;
        general_ = generalFunc_->CreateCollisionAlgorithm(ci, body0, body1);
    }
    general_->processCollision(body0, body1, dispatchInfo, resultOut);
}

btCollisionAlgorithm* ConvexBoxAlgorithm::CreateFunc::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0,
    const btCollisionObjectWrapper* body1) {
    bool boxFirst = StaticBoxFirst(body0, body1);
    const btCollisionObject* box = boxFirst ? body0->getCollisionObject() : body1->getCollisionObject();
    // Only a static box is taken. The untouched ci goes on to the general function, so those pairs
    // behave as if nothing had been registered.
    if (!box->isStaticObject()) return general->CreateCollisionAlgorithm(ci, body0, body1);
    // Built in memory from the dispatcher because Bullet destroys algorithms by calling the
    // destructor and handing the block back to the dispatcher.
    void* memory = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(ConvexBoxAlgorithm));
    return new (memory) ConvexBoxAlgorithm(ci, body0, body1, general);
}

void ConvexBoxAlgorithm::Register(btCollisionDispatcher& dispatcher, btCollisionConfiguration& configuration,
                                  std::vector<std::unique_ptr<CreateFunc>>& funcs) {
    // Five functions in all: hull and capsule in both orders, and box against box once. Each wraps
    // the function the configuration itself gives for that pair, so the fallback does not lead
    // back here.
    for (int piece : {CONVEX_HULL_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE}) {
        for (bool boxFirst : {false, true}) {
            int type0 = boxFirst ? BOX_SHAPE_PROXYTYPE : piece;
            int type1 = boxFirst ? piece : BOX_SHAPE_PROXYTYPE;
            funcs.push_back(std::make_unique<CreateFunc>(configuration.getCollisionAlgorithmCreateFunc(type0, type1)));
            // The dispatcher keeps a raw pointer. It stays valid while funcs grows, because the
            // vector moves the unique_ptrs and not the objects they own.
            dispatcher.registerCollisionCreateFunc(type0, type1, funcs.back().get());
            // With two boxes both orders are the same pair of types, so a second pass would only
            // register it again.
            if (piece == BOX_SHAPE_PROXYTYPE) break;
        }
    }
}

}  // namespace engine
