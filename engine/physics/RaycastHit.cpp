/*
 * Finds the node a ray hit belongs to, or null without body and collider.
 */
#include "engine/physics/RaycastHit.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

Node* RaycastHit::GetNode() const {
    if (rigidbody) return rigidbody->GetNode();
    return collider ? collider->GetNode() : nullptr;
}

}  // namespace engine
