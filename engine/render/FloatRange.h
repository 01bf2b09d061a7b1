#pragma once
#include "engine/core/Serialization.h"

namespace engine {

// A value drawn uniformly between `min` and `max` (equal for a constant).
// Content: a number, or [min, max].
struct FloatRange {
    float min = 0.0f;
    float max = 0.0f;

    FloatRange() = default;
    FloatRange(float constant) : min(constant), max(constant) {}
    FloatRange(float low, float high) : min(low), max(high) {}

    float At(float unit) const { return min + (max - min) * unit; }  // unit in [0, 1]
    bool operator==(const FloatRange&) const = default;
};

template <>
struct FieldCodec<FloatRange> {
    static void Read(const Json& json, FloatRange& out, LoadContext& context, const std::string& path);
    static void Copy(const FloatRange& from, FloatRange& to, const CloneMap&) { to = from; }
};

}  // namespace engine
