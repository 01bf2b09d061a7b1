#pragma once
// The contacts of the Bullet scene: the touching pairs of the last step, matched against this
// step's manifolds into enter / stay / exit, and the trigger and collision calls made from them
// on the scripts of both sides.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <vector>

#include "engine/core/Object.h"
#include "engine/physics/Collision.h"
#include "engine/physics/internal/BulletTables.h"

namespace engine {

class Engine;

class BulletContacts {
public:
    BulletContacts(Engine& engine, const BulletTables& tables);

    // After a step: this step's touching manifolds, merged with the last step's pairs.
    void Gather(btCollisionDispatcher& dispatcher);
    void Merge();
    // The calls of every pair, in pair order; pairs that ended are dropped after.
    void Deliver();

    // Ends the pairs of a collider leaving the world. Call before its entry is cleared, and
    // CallEnded (with what the entry held) once it is: nothing reaches it afterwards.
    struct Ended {
        int otherSlot;
        ObjectHandle other, otherBody, selfBody;
        bool trigger, selfHeard, otherHeard;
    };
    std::vector<Ended> EndPairsOf(int slot);
    void CallEnded(const std::vector<Ended>& ended, ObjectHandle self, const std::vector<ObjectHandle>& selfReceivers);

    size_t TouchingPairCount() const { return pairs_.size(); }

private:
    enum class Phase : uint8_t { Enter, Stay, Exit };
    struct PairRecord {
        uint64_t key = 0;
        int a = bullet::kNoSlot, b = bullet::kNoSlot;
        ObjectHandle colliderA, colliderB;
        ObjectHandle bodyA, bodyB;
        Vec3 velocityA{0.0f}, velocityB{0.0f};
        uint32_t contactBegin = 0;
        uint16_t contactCount = 0;
        bool trigger = false;
        Phase phase = Phase::Enter;
        bool dead = false;
        bool heardA = true;  // side A's scripts were told the pair began
        bool heardB = true;
    };

    struct RawContact {
        uint64_t key;
        const btPersistentManifold* manifold;
        bool lowIsBody0;  // the lower collider slot is the manifold's first body
        bool operator<(const RawContact& other) const { return key < other.key; }
    };

    void DeliverPair(size_t index);
    // No script of the collider wants stay calls of that kind, as far as is known yet.
    bool DeafToStay(int slot, bool trigger);
    void DeliverSide(size_t pairIndex, Phase phase, bool sideA);

    Engine& engine_;
    const BulletTables& tables_;
    // Touching pairs of the last step (sorted by key), and this step's work lists.
    std::vector<PairRecord> pairs_;
    std::vector<PairRecord> nextPairs_;
    std::vector<RawContact> raw_;
    std::vector<ContactPoint> contacts_;

    // Per collider slot: the stay calls its scripts are known to leave to the base.
    static constexpr uint8_t kDeafToTriggerStay = 1;
    static constexpr uint8_t kDeafToCollisionStay = 2;
    struct StayHearing {
        ObjectHandle collider;
        uint64_t signature = 0;  // of the receivers it was worked out for
        uint8_t deaf = 0;
    };
    std::vector<StayHearing> stayHearing_;
};

}  // namespace engine
