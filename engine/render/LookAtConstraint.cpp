/*
 * Takes one point from the constraint's sources, builds a rotation facing it and blends that in by
 * weight.
 */
#include "engine/render/LookAtConstraint.h"

#include <algorithm>

#include "engine/core/Serialization.h"

namespace engine {

void LookAtConstraint::Apply() {
    Vec3 target;
    if (!Target(target)) return;
    Node* node = GetNode();
    Vec3 direction = target - node->Position();
    // A target on the node itself gives no direction to face.
    if (glm::length(direction) < 1e-5f) return;
    Vec3 up = worldUpObject ? worldUpObject->Up() : math::kUp;
    // Reading right to left, the offset turns first, then the roll, then the look rotation.
    Quat look = math::LookRotation(direction, up) * math::AngleAxis(roll, math::kForward) * rotationOffset;
    // Blending starts from the rest rotation, not the current one, so repeated frames do not creep
    // towards the target.
    Quat rotation = math::Slerp(rotationAtRest, look, std::min(weight, 1.0f));
    if (rotation != node->Rotation()) node->SetRotation(rotation);
}

KUJI_REGISTER_COMPONENT(LookAtConstraint) {
    type.Base<Constraint>()
        .Field("roll", &LookAtConstraint::roll)
        .Field("rotationAtRest", &LookAtConstraint::rotationAtRest)
        .Field("rotationOffset", &LookAtConstraint::rotationOffset)
        .Field("worldUpObject", &LookAtConstraint::worldUpObject);
}

}  // namespace engine
