/*
 * Finds the node a collision call is about, or null without body and collider.
 */
#include "engine/physics/Collision.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

Node* Collision::GetNode() const {
    if (rigidbody) return rigidbody->GetNode();
    return collider ? collider->GetNode() : nullptr;
}

}  // namespace engine
