#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/ConstraintSource.h"

namespace engine {

class RenderSystem;

// Moves its node (world position) to the weighted mean of its sources plus `translationOffset`,
// blended from `translationAtRest` by `weight`, on the axes it affects; the other axes keep their
// value. Applied at the end of every frame while active, enabled and with live weight: a weight
// of 0, or sources that are all gone or weigh nothing, leave the node where it is.
class PositionConstraint : public Component {
public:
    bool constraintActive = true;
    float weight = 1.0f;
    Vec3 translationAtRest{0.0f};
    Vec3 translationOffset{0.0f};
    bool affectX = true;
    bool affectY = true;
    bool affectZ = true;
    std::vector<ConstraintSource> sources;

    int SourceCount() const { return static_cast<int>(sources.size()); }
    int AddSource(const ConstraintSource& source);
    void RemoveSource(int index);
    ConstraintSource GetSource(int index) const;  // an empty source when out of range
    void SetSource(int index, const ConstraintSource& source);

    void Apply();

    void OnEnable() override;
    void OnDisable() override;

private:
    RenderSystem* system_ = nullptr;
};

}  // namespace engine
