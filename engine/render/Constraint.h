#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/ConstraintSource.h"

namespace engine {

class RenderSystem;

// Base of the constraints: weighted sources, an overall weight, and a place in the render
// system's end-of-frame pass while enabled and active.
class Constraint : public Component {
public:
    bool constraintActive = true;
    float weight = 1.0f;
    std::vector<ConstraintSource> sources;

    int SourceCount() const { return static_cast<int>(sources.size()); }
    int AddSource(const ConstraintSource& source);
    void RemoveSource(int index);
    ConstraintSource GetSource(int index) const;  // an empty source when out of range
    void SetSource(int index, const ConstraintSource& source);

    virtual void Apply() = 0;

    void OnEnable() override;
    void OnDisable() override;

protected:
    // The weighted mean of the live sources; false when none carries weight (or the constraint
    // is off), so the node is left alone.
    bool Target(Vec3& target) const;

private:
    RenderSystem* system_ = nullptr;
};

}  // namespace engine
