/*
 * Averages source positions by weight.
 */
#include "engine/render/ConstraintSource.h"

namespace engine {

bool WeightedSourcePosition(const std::vector<ConstraintSource>& sources, Vec3& out) {
    Vec3 sum{0.0f};
    float total = 0.0f;
    for (const ConstraintSource& source : sources) {
        const Node* node = source.sourceTransform.Get();
        if (!node || source.weight <= 0.0f) continue;
        // Weights 1 and 3 at x = 0 and x = 4 give 12 / 4 = 3, so weights need not add up to 1.
        sum += node->Position() * source.weight;
        total += source.weight;
    }
    if (total <= 0.0f) return false;
    out = sum / total;
    return true;
}

}  // namespace engine
