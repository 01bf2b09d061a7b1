#pragma once
#include <span>

#include "engine/math/Math.h"

namespace engine {

class Collider;
class Node;
class Rigidbody;

// One point of a contact, seen from the collider that receives the call: the normal points from
// the other collider toward this one.
struct ContactPoint {
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
    float separation = 0.0f;  // negative while penetrating
};

// What a collision call carries. Valid during the call only: copy what you keep.
struct Collision {
    Collider* collider = nullptr;      // the other collider
    Rigidbody* rigidbody = nullptr;    // the other collider's rigid body, or null when it is static
    Collider* thisCollider = nullptr;  // the receiving side's collider
    Vec3 relativeVelocity{0.0f};       // velocity of the other body minus this one's, before the step
    const ContactPoint* contacts = nullptr;
    int contactCount = 0;              // 0 for exit calls

    // The other side's rigid body node, else its collider's node.
    Node* GetNode() const;
    const ContactPoint& GetContact(int index) const { return contacts[index]; }
    std::span<const ContactPoint> Contacts() const { return {contacts, static_cast<size_t>(contactCount)}; }
};

}  // namespace engine
