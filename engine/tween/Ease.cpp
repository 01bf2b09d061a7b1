/*
 * Computes the easing curves. Evaluate clamps the time and picks a formula; the simple curves are
 * written out there, the others call the helpers above it. Overshoot and period reach only the
 * back, elastic and flash families, and each reads them in its own way. Results can leave [0, 1]
 * even though the time cannot.
 */
#include "engine/tween/Ease.h"

#include <algorithm>
#include <cmath>

namespace engine::tween {
namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kHalfPi = kPi / 2;
constexpr float kTwoPi = kPi * 2;

// Four parabolas of equal steepness, split at about 0.364, 0.727 and 0.909. Each shift of t
// centres a piece on its lowest point, and the constant added is the height of that point. At t =
// 0.5 the second piece gives 7.5625 * 0.0021 + 0.75, about 0.766.
float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// The out curve turned round in both time and value, so the small bounces come first.
float InBounce(float t) { return 1 - OutBounce(1 - t); }

float InOutBounce(float t) {
    return t < 0.5f ? InBounce(t * 2) * 0.5f : OutBounce(t * 2 - 1) * 0.5f + 0.5f;
}

// Phase shift that makes an elastic oscillation of the given amplitude start at 0.
struct ElasticShape {
    float amplitude;
    float period;
    float shift;
};

// A shift of period / 4 is the asin formula at amplitude 1. Smaller amplitudes are raised to 1
// because asin(1 / amplitude) has no real result below that.
ElasticShape MakeElastic(float amplitude, float period, float defaultPeriod) {
    if (period <= 0) period = defaultPeriod;
    if (amplitude < 1) return {1, period, period / 4};
    return {amplitude, period, period / kTwoPi * std::asin(1 / amplitude)};
}

float InElastic(float t, float overshoot, float period) {
    // The ends are returned exactly, since the 2^-10 envelope would leave a small remainder at the
    // start.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    ElasticShape e = MakeElastic(overshoot, period, 0.3f);
    t -= 1;
    return -(e.amplitude * std::pow(2.0f, 10 * t) * std::sin((t - e.shift) * kTwoPi / e.period));
}

float OutElastic(float t, float overshoot, float period) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    ElasticShape e = MakeElastic(overshoot, period, 0.3f);
    return e.amplitude * std::pow(2.0f, -10 * t) * std::sin((t - e.shift) * kTwoPi / e.period) + 1;
}

float InOutElastic(float t, float overshoot, float period) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    ElasticShape e = MakeElastic(overshoot, period, 0.45f);
    // Time now runs from -1 to 1. At 0 the wave is -1 / amplitude, so both halves meet at 0.5.
    t = t * 2 - 1;
    float wave = std::sin((t - e.shift) * kTwoPi / e.period);
    if (t < 0) return -0.5f * e.amplitude * std::pow(2.0f, 10 * t) * wave;
    return 0.5f * e.amplitude * std::pow(2.0f, -10 * t) * wave + 1;
}

// Negative until t = s / (s + 1), about 0.63 for the default overshoot; this is the pull back
// before the move.
float InBack(float t, float s) { return t * t * ((s + 1) * t - s); }

float OutBack(float t, float s) {
    t -= 1;
    return t * t * ((s + 1) * t + s) + 1;
}

float InOutBack(float t, float s) {
    // Each half is drawn at half height, so s is enlarged to keep the overshoot: with the default
    // 1.70158 it stays at about 10%.
    s *= 1.525f;
    t *= 2;
    if (t < 1) return 0.5f * (t * t * ((s + 1) * t - s));
    t -= 2;
    return 0.5f * (t * t * ((s + 1) * t + s) + 2);
}

float InOutQuad(float t) { return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t); }

float InOutCubic(float t) {
    if (t < 0.5f) return 4 * t * t * t;
    float u = 1 - t;
    return 1 - 4 * u * u * u;
}

enum class FlashShape { Linear, In, Out, InOut };

float ShapeFlashStep(FlashShape shape, float u) {
    switch (shape) {
        case FlashShape::In:
            return u * u;
        case FlashShape::Out:
            return 1 - (1 - u) * (1 - u);
        case FlashShape::InOut:
            return InOutQuad(u);
        case FlashShape::Linear:
            break;
    }
    return u;
}

// The value goes to the end on even steps and back to the start on odd ones; the flashes fade
// toward the value the curve ends on.
float FlashCurve(FlashShape shape, float t, float overshoot, float period) {
    // The default overshoot of 1.70158 rounds to 2 flashes, so a flash with default parameters
    // ends back at the start value.
    int count = std::max(1, static_cast<int>(std::lround(overshoot)));
    float endValue = count % 2 == 1 ? 1.0f : 0.0f;
    if (t <= 0) return 0;
    if (t >= 1) return endValue;
    float scaled = t * static_cast<float>(count);
    // Rounding can lift t * count to count itself when t is just below 1; the min keeps the step
    // on the last flash.
    int step = std::min(count - 1, static_cast<int>(std::floor(scaled)));
    float shaped = ShapeFlashStep(shape, scaled - static_cast<float>(step));
    float wave = step % 2 == 0 ? shaped : 1 - shaped;
    // Fading shrinks the distance to the end value, not the value itself. With 3 linear flashes,
    // period 1 and t = 0.5, the wave is 0.5 and the amplitude 0.5, giving 1 + (0.5 - 1) * 0.5 =
    // 0.75.
    float amplitude = 1 - std::clamp(period, 0.0f, 1.0f) * t;
    return endValue + (wave - endValue) * amplitude;
}

}  // namespace

float Evaluate(Ease ease, float t, float overshoot, float period) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1 - std::cos(t * kHalfPi);
        case Ease::OutSine:
            return std::sin(t * kHalfPi);
        case Ease::InOutSine:
            return -0.5f * (std::cos(kPi * t) - 1);
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return t * (2 - t);
        case Ease::InOutQuad:
            return InOutQuad(t);
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            float u = t - 1;
            return u * u * u + 1;
        }
        case Ease::InOutCubic:
            return InOutCubic(t);
        case Ease::InBack:
            return InBack(t, overshoot);
        case Ease::OutBack:
            return OutBack(t, overshoot);
        case Ease::InOutBack:
            return InOutBack(t, overshoot);
        case Ease::InBounce:
            return InBounce(t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            return InOutBounce(t);
        case Ease::InElastic:
            return InElastic(t, overshoot, period);
        case Ease::OutElastic:
            return OutElastic(t, overshoot, period);
        case Ease::InOutElastic:
            return InOutElastic(t, overshoot, period);
        case Ease::Flash:
            return FlashCurve(FlashShape::Linear, t, overshoot, period);
        case Ease::InFlash:
            return FlashCurve(FlashShape::In, t, overshoot, period);
        case Ease::OutFlash:
            return FlashCurve(FlashShape::Out, t, overshoot, period);
        case Ease::InOutFlash:
            return FlashCurve(FlashShape::InOut, t, overshoot, period);
    }
    // Reached only by a value outside the enum, which then behaves as linear.
    return t;
}

const char* EaseName(Ease ease) {
    // Indexed by the enum's value, so the order must match Ease exactly; a new curve needs its
    // name at the same position.
    static const char* const names[] = {
        "Linear",     "InSine",     "OutSine",     "InOutSine",   "InQuad",      "OutQuad",
        "InOutQuad",  "InCubic",    "OutCubic",    "InOutCubic",  "InBack",      "OutBack",
        "InOutBack",  "InBounce",   "OutBounce",   "InOutBounce", "InElastic",   "OutElastic",
        "InOutElastic", "Flash",    "InFlash",     "OutFlash",    "InOutFlash"};
    // As unsigned, a negative value becomes a huge index, so the one comparison below rejects both
    // ends.
    auto index = static_cast<unsigned>(ease);
    return index < sizeof(names) / sizeof(names[0]) ? names[index] : "Unknown";
}

}  // namespace engine::tween
