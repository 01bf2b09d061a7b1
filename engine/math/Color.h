/*
 * Holds a colour as four floats that are not range-checked, opaque white by default. Equality is
 * exact, so a blended result may miss a constant through rounding.
 */
#pragma once
#include <cstdint>

namespace engine {

struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    static Color FromHex(uint32_t rgba);  // 0xRRGGBBAA
    static Color Lerp(const Color& from, const Color& to, float t);  // t clamped
    static Color LerpUnclamped(const Color& from, const Color& to, float t);
    Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    bool operator==(const Color&) const = default;

    static const Color white, black, red, green, blue, yellow, clear, gray;
};

}  // namespace engine
