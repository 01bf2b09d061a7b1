#pragma once

namespace kuji::app {

// Where the game goes inside the window: the whole window when its shape is one of the phone
// shapes the game lays out for (9:16 to 9:21, portrait), else the largest rectangle of the
// nearest of those shapes, centred, with bars on the other axis. Pure, so tests check it.
struct PixelRect {
    int x = 0;  // from the left
    int y = 0;  // from the bottom (GL convention)
    int width = 0;
    int height = 0;
    bool Contains(double px, double pyFromBottom) const {
        return px >= x && px < x + width && pyFromBottom >= y && pyFromBottom < y + height;
    }
    bool operator==(const PixelRect&) const = default;
};

struct WindowSize {
    int width = 0;
    int height = 0;
    bool operator==(const WindowSize&) const = default;
};

class WindowLayout {
public:
    static constexpr int kReferenceWidth = 1248;
    static constexpr int kReferenceHeight = 2688;
    static constexpr float kDefaultHeightShare = 0.85f;
    // The widest and the tallest portrait shapes the game fills.
    static constexpr int kWidestWidth = 9, kWidestHeight = 16;
    static constexpr int kTallestWidth = 9, kTallestHeight = 21;

    // The letterboxed game area inside a drawable of the given size.
    static PixelRect Letterbox(int drawableWidth, int drawableHeight);
    // The default window: 85% of the usable display height, the reference aspect, never wider
    // than the display.
    static WindowSize DefaultSize(int displayWidth, int displayHeight);
};

}  // namespace kuji::app
