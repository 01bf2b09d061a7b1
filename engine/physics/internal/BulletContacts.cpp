/*
 * Turns Bullet's contact manifolds into enter, stay and exit calls on scripts. After a step,
 * Gather lists the touching manifolds sorted by pair key, Merge walks that list beside the sorted
 * pairs of the step before to give each pair its phase, and Deliver makes the calls and drops what
 * ended. They must run in that order, as each stage reads what the one before left in the work
 * lists. A collider that leaves goes through EndPairsOf and CallEnded, which mark its pairs dead
 * instead of erasing them, so a running Deliver keeps its indices.
 */
#include "engine/physics/internal/BulletContacts.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Script.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/internal/BulletConvert.h"

namespace engine {

using bullet::kNoSlot;
using ColliderEntry = bullet::ColliderEntry;

namespace {

// Contact points closer than this count as touching (Bullet keeps points a little apart too).
constexpr float kContactOffset = 0.01f;
// Contact points handed to one collision call, at most.
constexpr int kMaxContacts = 8;

// The first slot goes in the upper half, so sorting by key sorts by first slot and then by second:
// slots 2 and 5 give 0x0000000200000005. Gather passes the lower slot first, which gives a pair
// one key whichever body Bullet lists first.
uint64_t PairKey(int a, int b) { return (static_cast<uint64_t>(a) << 32) | static_cast<uint32_t>(b); }

template <class T>
T* Resolve(ObjectHandle handle) {
    return static_cast<T*>(Object::Resolve(handle));
}

}  // namespace

BulletContacts::BulletContacts(Engine& engine, const BulletTables& tables) : engine_(engine), tables_(tables) {
    pairs_.reserve(1024);
    nextPairs_.reserve(1024);
    raw_.reserve(1024);
    contacts_.reserve(1024);
}

// Marks the pairs dead and returns them as seen from the leaving collider, with the sides swapped
// where it was side B. The records stay in pairs_ until Merge or Deliver drops them, because this
// can run from a script call in the middle of Deliver.
std::vector<BulletContacts::Ended> BulletContacts::EndPairsOf(int slot) {
    std::vector<Ended> ended;
    for (PairRecord& pair : pairs_) {
        if (pair.dead || (pair.a != slot && pair.b != slot)) continue;
        pair.dead = true;
        if (!pair.heardA && !pair.heardB) continue;  // nobody was told it began
        bool selfIsA = pair.a == slot;
        ended.push_back({selfIsA ? pair.b : pair.a, selfIsA ? pair.colliderB : pair.colliderA,
                         selfIsA ? pair.bodyB : pair.bodyA, selfIsA ? pair.bodyA : pair.bodyB, pair.trigger,
                         selfIsA ? pair.heardA : pair.heardB, selfIsA ? pair.heardB : pair.heardA});
    }

    return ended;
}

// Works from handles and a moved-out receiver list, since the leaving collider's entry is already
// cleared. A script may destroy objects, so everything is resolved again before the next call.
void BulletContacts::CallEnded(const std::vector<Ended>& ended, ObjectHandle self,
                               const std::vector<ObjectHandle>& selfReceivers) {
    if (ended.empty() || engine_.IsQuitting()) return;
    auto call = [](Script* script, Collider* other, Rigidbody* otherBody, Collider* thisCollider, bool trigger) {
        if (trigger) {
            script->OnTriggerExit(other);
        } else {
            Collision collision;
            collision.collider = other;
            collision.rigidbody = otherBody;
            collision.thisCollider = thisCollider;
            script->OnCollisionExit(collision);
        }
    };
    for (const Ended& end : ended) {
        for (size_t r = 0; end.selfHeard && r < selfReceivers.size(); ++r) {
            Collider* me = Resolve<Collider>(self);
            Collider* other = Resolve<Collider>(end.other);
            if (!me || !other) break;
            Script* script = Resolve<Script>(selfReceivers[r]);
            if (script && script->Started() && !script->IsDestroying())
                call(script, other, Resolve<Rigidbody>(end.otherBody), me, end.trigger);
        }
        // The other side still has its entry, so its receiver list is read live. The handle is
        // compared as well as the live flag, because a script may have removed that collider and a
        // new one may sit in the same slot.
        for (size_t r = 0; end.otherHeard; ++r) {
            Collider* me = Resolve<Collider>(self);
            const ColliderEntry& otherEntry = tables_.colliders[end.otherSlot];
            if (!me || !otherEntry.live || !(otherEntry.handle == end.other) || r >= otherEntry.receivers.size()) break;
            Script* script = Resolve<Script>(otherEntry.receivers[r]);
            if (script && script->Started() && !script->IsDestroying())
                call(script, me, Resolve<Rigidbody>(end.selfBody), otherEntry.collider, end.trigger);
        }
    }
}

// Keeps a manifold when at least one point is within kContactOffset and both sides resolve to live
// colliders whose layers collide. The first point's child indices pick the collider inside a
// compound body.
void BulletContacts::Gather(btCollisionDispatcher& dispatcher) {
    raw_.clear();
    int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
        int points = manifold->getNumContacts();
        if (points == 0) continue;
        bool touching = false;
        for (int p = 0; p < points && !touching; ++p) touching = manifold->getContactPoint(p).getDistance() <= kContactOffset;
        if (!touching) continue;
        const btManifoldPoint& first = manifold->getContactPoint(0);
        int c0 = tables_.ColliderOf(manifold->getBody0(), first.m_index0);
        int c1 = tables_.ColliderOf(manifold->getBody1(), first.m_index1);
        if (c0 == kNoSlot || c1 == kNoSlot || c0 == c1) continue;
        const ColliderEntry& e0 = tables_.colliders[c0];
        const ColliderEntry& e1 = tables_.colliders[c1];
        if (!e0.live || !e1.live || !Layers::Collide(e0.layer, e1.layer)) continue;
        bool lowIsBody0 = c0 < c1;
        raw_.push_back({lowIsBody0 ? PairKey(c0, c1) : PairKey(c1, c0), manifold, lowIsBody0});
    }
    // A linear check comes first, so a list already in order skips the sort. Merge relies on equal
    // keys lying side by side.
    if (!std::is_sorted(raw_.begin(), raw_.end())) std::sort(raw_.begin(), raw_.end());
}

// Walks two sorted lists at once: a key found just in the old one becomes Exit, just in the new
// one Enter, and in both Stay. With old keys {3, 7} and new keys {7, 9}, 3 exits, 7 stays and 9
// enters. The result comes out sorted too, which the next Merge needs.
void BulletContacts::Merge() {
    nextPairs_.clear();
    contacts_.clear();
    size_t previous = 0;
    size_t current = 0;
    // Stands for a list that has run out; slots are non-negative ints, so no real key reaches it.
    constexpr uint64_t kEnd = ~0ull;
    while (true) {
        while (previous < pairs_.size() && pairs_[previous].dead) ++previous;
        uint64_t previousKey = previous < pairs_.size() ? pairs_[previous].key : kEnd;
        uint64_t currentKey = current < raw_.size() ? raw_[current].key : kEnd;
        if (previousKey == kEnd && currentKey == kEnd) break;
        if (previousKey < currentKey) {
            PairRecord exit = pairs_[previous++];
            exit.phase = Phase::Exit;
            exit.contactCount = 0;
            nextPairs_.push_back(exit);
            continue;
        }
        size_t end = current;
        while (end < raw_.size() && raw_[end].key == currentKey) ++end;

        PairRecord pair;
        pair.key = currentKey;
        pair.a = static_cast<int>(currentKey >> 32);
        pair.b = static_cast<int>(currentKey & 0xFFFFFFFFu);
        const ColliderEntry& a = tables_.colliders[pair.a];
        const ColliderEntry& b = tables_.colliders[pair.b];
        pair.colliderA = a.handle;
        pair.colliderB = b.handle;
        if (a.body != kNoSlot) pair.bodyA = tables_.bodies[a.body].handle;
        if (b.body != kNoSlot) pair.bodyB = tables_.bodies[b.body].handle;
        pair.trigger = a.trigger || b.trigger;
        // Contact data is copied just for solid pairs with a listener on some side. The velocities
        // are those from before the step, as the solver has already changed the current ones.
        if (!pair.trigger && (!a.receivers.empty() || !b.receivers.empty())) {
            if (a.body != kNoSlot) pair.velocityA = ToVec(tables_.bodies[a.body].preVelocity);
            if (b.body != kNoSlot) pair.velocityB = ToVec(tables_.bodies[b.body].preVelocity);
            pair.contactBegin = static_cast<uint32_t>(contacts_.size());
            for (size_t r = current; r < end; ++r) {
                const btPersistentManifold* manifold = raw_[r].manifold;
                // The cap counts over all manifolds of the pair together, so the points fit the
                // fixed array in DeliverSide.
                for (int p = 0; p < manifold->getNumContacts() && pair.contactCount < kMaxContacts; ++p) {
                    const btManifoldPoint& point = manifold->getContactPoint(p);
                    if (point.getDistance() > kContactOffset) continue;
                    // Bullet's normal points from its second body to its first. Negating it when
                    // the lower slot is the second body makes the stored normal point towards side
                    // A in both cases.
                    btVector3 normal = raw_[r].lowIsBody0 ? point.m_normalWorldOnB : -point.m_normalWorldOnB;
                    contacts_.push_back({ToVec((point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f),
                                         ToVec(normal), point.getDistance()});
                    ++pair.contactCount;
                }
            }
        }
        if (previousKey == currentKey && pairs_[previous].trigger != pair.trigger) {
            // A trigger flag changed under a touching pair: the old kind of contact ends, the new begins.
            PairRecord exit = pairs_[previous++];
            exit.phase = Phase::Exit;
            exit.contactCount = 0;
            nextPairs_.push_back(exit);
            pair.phase = Phase::Enter;
            pair.heardA = pair.heardB = false;
        } else if (previousKey == currentKey) {
            pair.phase = Phase::Stay;
            ++previous;
        } else {
            pair.phase = Phase::Enter;
            // Cleared until a side is really told, so a pair that dies before its calls sends no
            // exit.
            pair.heardA = pair.heardB = false;
        }
        nextPairs_.push_back(pair);
        current = end;
    }
    pairs_.swap(nextPairs_);
}

void BulletContacts::Deliver() {
    if (!engine_.IsQuitting()) {
        // The size of pairs_ does not change in this loop: a script that removes a collider just
        // gets records marked dead, and erasing waits until the calls are over.
        for (size_t i = 0; i < pairs_.size(); ++i) DeliverPair(i);
    }
    pairs_.erase(std::remove_if(pairs_.begin(), pairs_.end(),
                                [](const PairRecord& pair) { return pair.dead || pair.phase == Phase::Exit; }),
                 pairs_.end());
    for (PairRecord& pair : pairs_) {
        pair.phase = Phase::Stay;
        pair.heardA = pair.heardB = true;
    }
}

void BulletContacts::DeliverPair(size_t index) {
    PairRecord& pair = pairs_[index];
    if (pair.dead) return;
    Phase phase = pair.phase;
    if (phase == Phase::Enter) pair.phase = Phase::Stay;
    if (tables_.colliders[pair.a].receivers.empty() && tables_.colliders[pair.b].receivers.empty()) {
        pair.heardA = pair.heardB = true;
        return;
    }
    if (phase == Phase::Stay && DeafToStay(pair.a, pair.trigger) && DeafToStay(pair.b, pair.trigger)) return;
    DeliverSide(index, phase, true);
    DeliverSide(index, phase, false);
}

// Answers from a cached bit per collider slot and starts afresh when the handle or the receiver
// signature differs, as after a reused slot or a changed script list. Just the deaf answer is
// stored; while a script still listens, the list is asked again next time.
bool BulletContacts::DeafToStay(int slot, bool trigger) {
    const ColliderEntry& entry = tables_.colliders[slot];
    if (stayHearing_.size() <= static_cast<size_t>(slot)) stayHearing_.resize(tables_.colliders.size());
    StayHearing& known = stayHearing_[slot];
    if (!(known.collider == entry.handle) || known.signature != entry.receiverSignature) {
        known = StayHearing{};
        known.collider = entry.handle;
        known.signature = entry.receiverSignature;
    }
    const uint8_t bit = trigger ? kDeafToTriggerStay : kDeafToCollisionStay;
    if (known.deaf & bit) return true;
    // Deaf for good once every script has left the call to its base (or is gone): that mark is
    // never taken back, and the list changes only with a new signature.
    Script::Hook hook = trigger ? Script::kTriggerStayHook : Script::kCollisionStayHook;
    for (ObjectHandle receiver : entry.receivers) {
        Script* script = Resolve<Script>(receiver);
        if (script && !script->IsDestroying() && !script->LeavesToBase(hook)) return false;
    }
    known.deaf |= bit;
    return true;
}

// Calls the scripts of one side. The pair, the receivers and both colliders are looked up again on
// each turn, since the script before may have removed a collider, ended the pair or changed the
// tables.
void BulletContacts::DeliverSide(size_t pairIndex, Phase phase, bool sideA) {
    ContactPoint flipped[kMaxContacts];
    const ContactPoint* contacts = nullptr;
    int contactCount = 0;
    {
        const PairRecord& pair = pairs_[pairIndex];
        contactCount = phase == Phase::Exit ? 0 : pair.contactCount;
        if (contactCount > 0) {
            contacts = &contacts_[pair.contactBegin];
            // Stored normals point towards side A, so side B gets copies with the sign turned;
            // each side then sees a normal pointing at itself.
            if (!sideA) {
                for (int i = 0; i < contactCount; ++i) {
                    flipped[i] = contacts[i];
                    flipped[i].normal = -flipped[i].normal;
                }
                contacts = flipped;
            }
        }
    }
    // From here on this side counts as told, even if a call ends the pair half way.
    if (sideA)
        pairs_[pairIndex].heardA = true;
    else
        pairs_[pairIndex].heardB = true;
    for (size_t r = 0;; ++r) {
        const PairRecord& pair = pairs_[pairIndex];
        if (pair.dead) return;
        const ColliderEntry& self = tables_.colliders[sideA ? pair.a : pair.b];
        if (r >= self.receivers.size()) return;
        Collider* me = Resolve<Collider>(sideA ? pair.colliderA : pair.colliderB);
        Collider* other = Resolve<Collider>(sideA ? pair.colliderB : pair.colliderA);
        if (!me || !other) return;
        Script* script = Resolve<Script>(self.receivers[r]);
        if (!script || !script->Started() || script->IsDestroying()) continue;
        if (phase == Phase::Stay &&
            script->LeavesToBase(pair.trigger ? Script::kTriggerStayHook : Script::kCollisionStayHook))
            continue;
        if (pair.trigger) {
            if (phase == Phase::Enter)
                script->OnTriggerEnter(other);
            else if (phase == Phase::Stay)
                script->OnTriggerStay(other);
            else
                script->OnTriggerExit(other);
            continue;
        }
        Collision collision;
        collision.collider = other;
        collision.rigidbody = Resolve<Rigidbody>(sideA ? pair.bodyB : pair.bodyA);
        collision.thisCollider = me;
        // The other side's velocity as seen from this one: with A moving at (2, 0, 0) and B at
        // rest, A's scripts get (-2, 0, 0) and B's get (2, 0, 0). An exit leaves the field at its
        // default.
        if (phase != Phase::Exit) collision.relativeVelocity = sideA ? pair.velocityB - pair.velocityA : pair.velocityA - pair.velocityB;
        collision.contacts = contacts;
        collision.contactCount = contactCount;
        if (phase == Phase::Enter)
            script->OnCollisionEnter(collision);
        else if (phase == Phase::Stay)
            script->OnCollisionStay(collision);
        else
            script->OnCollisionExit(collision);
    }
}

}  // namespace engine
