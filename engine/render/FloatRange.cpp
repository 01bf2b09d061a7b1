/*
 * Reads a float range from JSON, as one number or a pair.
 */
#include "engine/render/FloatRange.h"

namespace engine {

void FieldCodec<FloatRange>::Read(const Json& json, FloatRange& out, LoadContext& context, const std::string& path) {
    if (json.is_number()) {
        float value;
        // The range is assigned only after a successful read, so a bad value leaves the previous
        // one in place.
        if (ReadNumberAs(json, value, context, path)) out = FloatRange(value);
        return;
    }
    float values[2];
    if (!json.is_array()) {
        context.Error(path, "expected a number or [min, max], got " + DescribeJson(json));
        return;
    }
    if (ReadFloatArray(json, values, 2, context, path, "a number or [min, max]")) out = FloatRange(values[0], values[1]);
}

}  // namespace engine
