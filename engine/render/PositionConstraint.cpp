/*
 * Pulls a node towards its sources' target in world space. Apply blends all three axes, then
 * copies over only the affected ones.
 */
#include "engine/render/PositionConstraint.h"

#include <algorithm>

#include "engine/core/Serialization.h"

namespace engine {

void PositionConstraint::Apply() {
    Vec3 target;
    if (!Target(target)) return;
    // The weight is capped at 1 here because the lerp itself does not clamp. Rest 0, target 4,
    // offset 2 and weight 0.5 give 3.
    Vec3 blended = math::LerpUnclamped(translationAtRest, target + translationOffset, std::min(weight, 1.0f));
    Vec3 position = GetNode()->Position();
    if (affectX) position.x = blended.x;
    if (affectY) position.y = blended.y;
    if (affectZ) position.z = blended.z;
    // An unchanged position is not written back, so a settled constraint makes no SetPosition
    // call.
    if (position != GetNode()->Position()) GetNode()->SetPosition(position);
}

KUJI_REGISTER_COMPONENT(PositionConstraint) {
    type.Base<Constraint>()
        .Field("translationAtRest", &PositionConstraint::translationAtRest)
        .Field("translationOffset", &PositionConstraint::translationOffset)
        .Field("affectX", &PositionConstraint::affectX)
        .Field("affectY", &PositionConstraint::affectY)
        .Field("affectZ", &PositionConstraint::affectZ);
}

}  // namespace engine
