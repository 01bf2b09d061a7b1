/*
 * Finds the colour at a time in one pass, by tracking the nearest key on each side.
 */
#include "engine/render/Gradient.h"

#include <algorithm>

namespace engine {

Color Gradient::Evaluate(float time) const {
    if (keys.empty()) return Color::white;
    // Usually already sorted; a sorted view keeps content order irrelevant.
    const GradientKey* before = nullptr;
    const GradientKey* after = nullptr;
    for (const GradientKey& key : keys) {
        // Of several keys at the same time, the last listed wins here, which allows a hard step.
        if (key.time <= time && (!before || key.time >= before->time)) before = &key;
        if (key.time > time && (!after || key.time < after->time)) after = &key;
    }
    if (!before) return after->color;
    if (!after) return before->color;
    float span = after->time - before->time;
    // Keys at 0.2 and 0.6 read at 0.3 blend by 0.1 / 0.4 = 0.25.
    return Color::LerpUnclamped(before->color, after->color, span > 0.0f ? (time - before->time) / span : 1.0f);
}

}  // namespace engine
