#pragma once
// Contacts of a hull, capsule or box against a static box, the common case of pieces lying on the
// floor. Where the piece lies over one face of the box, away from its edges, the box there is a
// flat slab, so the contacts are the piece's corners (or capsule ends) below the face: exact and
// far cheaper than GJK and EPA. Any other pose is left to Bullet's general convex algorithm.
// Internal to the physics module: includes Bullet.
#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>

#include <memory>
#include <vector>

class btCollisionConfiguration;
class btCollisionDispatcher;
class btPersistentManifold;

namespace engine {

class ConvexBoxAlgorithm final : public btActivatingCollisionAlgorithm {
public:
    ConvexBoxAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0,
                       const btCollisionObjectWrapper* body1, btCollisionAlgorithmCreateFunc* general);
    ~ConvexBoxAlgorithm() override;

    void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                          const btDispatcherInfo& dispatchInfo, btManifoldResult* resultOut) override;
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return btScalar(1.0);
    }
    void getAllContactManifolds(btManifoldArray& manifoldArray) override;

    // Takes the pairs with a static box; hands every other pair to `general`, the algorithm the
    // configuration has for them.
    struct CreateFunc : public btCollisionAlgorithmCreateFunc {
        explicit CreateFunc(btCollisionAlgorithmCreateFunc* general) : general(general) {}
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                       const btCollisionObjectWrapper* body0,
                                                       const btCollisionObjectWrapper* body1) override;
        btCollisionAlgorithmCreateFunc* general;
    };

    // Puts the algorithm on the dispatcher for hulls, capsules and boxes against boxes. `funcs`
    // keeps the create functions, which must outlive the dispatcher's use of them.
    static void Register(btCollisionDispatcher& dispatcher, btCollisionConfiguration& configuration,
                         std::vector<std::unique_ptr<CreateFunc>>& funcs);

private:
    enum class Outcome { Apart, Contacts, Unsure };
    Outcome FaceContacts(const btCollisionObjectWrapper* convex, const btCollisionObjectWrapper* box,
                         btManifoldResult* resultOut);
    void GeneralContacts(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                         const btDispatcherInfo& dispatchInfo, btManifoldResult* resultOut);

    btPersistentManifold* manifold_ = nullptr;
    btCollisionAlgorithmCreateFunc* generalFunc_;
    btCollisionAlgorithm* general_ = nullptr;  // made on the first pose that needs it, on the same manifold
    bool boxFirst_;
};

}  // namespace engine
