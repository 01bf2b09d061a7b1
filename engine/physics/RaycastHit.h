#pragma once
#include "engine/math/Math.h"

namespace engine {

class Collider;
class Node;
class Rigidbody;

// The result of a ray cast. Pointers are valid until the objects are destroyed: use at once.
struct RaycastHit {
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
    float distance = 0.0f;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // the collider's body, or null when it is static

    Node* GetNode() const;  // the body's node, else the collider's
};

}  // namespace engine
