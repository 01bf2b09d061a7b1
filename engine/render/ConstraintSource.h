#pragma once
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/core/Serialization.h"

namespace engine {

// One weighted source of a constraint; sources whose node is gone are skipped.
struct ConstraintSource {
    Ref<Node> sourceTransform;
    float weight = 1.0f;

    static void Describe(RecordBuilder<ConstraintSource>& b) {
        b.Field("sourceTransform", &ConstraintSource::sourceTransform).Field("weight", &ConstraintSource::weight);
    }
};

// The weighted mean of the live sources' world positions; false when their weights add up to 0 or less.
bool WeightedSourcePosition(const std::vector<ConstraintSource>& sources, Vec3& out);

}  // namespace engine
