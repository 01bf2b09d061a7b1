#pragma once
#include "engine/render/Constraint.h"

namespace engine {

// Turns its node (world rotation) to face the weighted mean of its sources, turned by `roll`
// degrees about that view axis and then by `rotationOffset`, blended from `rotationAtRest` by
// `weight`. Up is `worldUpObject`'s up axis when set, else world up. Applied at the end of every
// frame while active and enabled; no live source, a weight of 0 or a source on the node itself
// leave the rotation alone.
class LookAtConstraint : public Constraint {
public:
    float roll = 0.0f;
    Quat rotationAtRest{1, 0, 0, 0};
    Quat rotationOffset{1, 0, 0, 0};
    Ref<Node> worldUpObject;

    void Apply() override;
};

}  // namespace engine
