#pragma once
#include <vector>

#include "engine/core/Serialization.h"
#include "engine/math/Color.h"

namespace engine {

struct GradientKey {
    float time = 0.0f;  // 0 to 1
    Color color = Color::white;

    static void Describe(RecordBuilder<GradientKey>& b) {
        b.Field("time", &GradientKey::time).Field("color", &GradientKey::color);
    }
};

// Colours (alpha included) along 0..1, blended linearly between keys and held past the ends.
// Content: {"keys": [{"time": 0, "color": "#FFFFFF"}, {"time": 1, "color": [1, 0, 0, 0]}]}.
// Keys are used in time order whatever order they are written in; no keys reads white.
struct Gradient {
    std::vector<GradientKey> keys;

    static Gradient Constant(const Color& color) { return {{{0.0f, color}}}; }
    static Gradient Between(const Color& from, const Color& to) { return {{{0.0f, from}, {1.0f, to}}}; }

    Color Evaluate(float time) const;

    static void Describe(RecordBuilder<Gradient>& b) { b.Field("keys", &Gradient::keys); }
};

}  // namespace engine
