/*
 * Defines the named colours, unpacks packed 32-bit values into float channels, and blends two
 * colours channel by channel, alpha included.
 */
#include "engine/math/Color.h"

#include <algorithm>

namespace engine {

const Color Color::white{1, 1, 1, 1};
const Color Color::black{0, 0, 0, 1};
const Color Color::red{1, 0, 0, 1};
const Color Color::green{0, 1, 0, 1};
const Color Color::blue{0, 0, 1, 1};
const Color Color::yellow{1, 0.92f, 0.016f, 1};
const Color Color::clear{0, 0, 0, 0};
const Color Color::gray{0.5f, 0.5f, 0.5f, 1};

Color Color::FromHex(uint32_t rgba) {
    // Each byte is divided by 255, so 0xFF8000FF gives red 1, green about 0.502, blue 0 and alpha
    // 1.
    auto channel = [rgba](int shift) { return static_cast<float>((rgba >> shift) & 0xFFu) / 255.0f; };
    return {channel(24), channel(16), channel(8), channel(0)};
}

// A t outside [0, 1] extrapolates, and channels may then leave that range.
Color Color::LerpUnclamped(const Color& from, const Color& to, float t) {
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
            from.a + (to.a - from.a) * t};
}

Color Color::Lerp(const Color& from, const Color& to, float t) {
    return LerpUnclamped(from, to, std::clamp(t, 0.0f, 1.0f));
}

}  // namespace engine
