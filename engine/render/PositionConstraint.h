#pragma once
#include "engine/render/Constraint.h"

namespace engine {

// Moves its node (world position) to the weighted mean of its sources plus `translationOffset`,
// blended from `translationAtRest` by `weight`, on the axes it affects; the other axes keep their
// value. Applied at the end of every frame while active, enabled and with live weight: a weight
// of 0, or sources that are all gone or weigh nothing, leave the node where it is.
class PositionConstraint : public Constraint {
public:
    Vec3 translationAtRest{0.0f};
    Vec3 translationOffset{0.0f};
    bool affectX = true;
    bool affectY = true;
    bool affectZ = true;

    void Apply() override;
};

}  // namespace engine
