#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/ConstraintSource.h"

namespace engine {

class RenderSystem;

// Turns its node (world rotation) to face the weighted mean of its sources, turned by `roll`
// degrees about that view axis and then by `rotationOffset`, blended from `rotationAtRest` by
// `weight`. Up is `worldUpObject`'s up axis when set, else world up. Applied at the end of every
// frame while active and enabled; no live source, a weight of 0 or a source on the node itself
// leave the rotation alone.
class LookAtConstraint : public Component {
public:
    bool constraintActive = true;
    float weight = 1.0f;
    float roll = 0.0f;
    Quat rotationAtRest{1, 0, 0, 0};
    Quat rotationOffset{1, 0, 0, 0};
    Ref<Node> worldUpObject;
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
