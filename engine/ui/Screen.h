#pragma once
#include "engine/math/Math.h"

namespace engine {

// The window's drawable size in pixels, set by the app (tests set it too). Screen positions are
// pixels with the origin at the bottom-left corner and y up; the UI is laid out for a portrait
// reference screen of kReferenceWidth x kReferenceHeight units.
class Screen {
public:
    static constexpr int kReferenceWidth = 1248;
    static constexpr int kReferenceHeight = 2688;

    static void SetSize(int widthPixels, int heightPixels);  // values below 1 become 1
    static int Width();
    static int Height();
    static Vec2 Size();

    // Pixels per reference unit along each axis.
    static float ScaleW();  // Width() / 1248
    static float ScaleH();  // Height() / 2688

    // Converts a window position with the origin at the top-left (y down) to screen pixels.
    static Vec2 FromTopLeft(float x, float yDown);
    static Vec2 ToTopLeft(const Vec2& screen);
};

}  // namespace engine
