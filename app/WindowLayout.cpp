/*
 * Computes the game's rectangle and the first window size from plain numbers, keeping no state
 * between calls.
 */
#include "app/WindowLayout.h"

#include <algorithm>
#include <cmath>

namespace kuji::app {

PixelRect WindowLayout::Letterbox(int drawableWidth, int drawableHeight) {
    // A size of 0 or less becomes 1, which also keeps the lower bound of the clamps below from
    // passing the upper one.
    int w = std::max(1, drawableWidth);
    int h = std::max(1, drawableHeight);
    PixelRect rect{0, 0, w, h};
    // Integer cross-multiplication keeps the bounds exact.
    if (static_cast<long long>(w) * kWidestHeight > static_cast<long long>(h) * kWidestWidth) {
        // wider than 9:16: bars left and right
        rect.width = std::clamp(static_cast<int>(std::lround(static_cast<double>(h) * kWidestWidth / kWidestHeight)), 1, w);
    } else if (static_cast<long long>(w) * kTallestHeight < static_cast<long long>(h) * kTallestWidth) {
        // taller than 9:21: bars above and below
        rect.height =
            std::clamp(static_cast<int>(std::lround(static_cast<double>(w) * kTallestHeight / kTallestWidth)), 1, h);
    }
    // 1920 x 1080 is too wide: 1080 * 9 / 16 = 607.5 rounds to 608, so x is 656. An odd leftover
    // pixel goes to the right or the top.
    rect.x = (w - rect.width) / 2;
    rect.y = (h - rect.height) / 2;
    return rect;
}

WindowSize WindowLayout::DefaultSize(int displayWidth, int displayHeight) {
    if (displayWidth <= 0 || displayHeight <= 0) {
        displayWidth = 1920;
        displayHeight = 1080;
    }
    // For 1920 x 1080 this gives a height of 918 and a width of 426.
    int height = static_cast<int>(std::lround(displayHeight * kDefaultHeightShare));
    int width = static_cast<int>(std::lround(static_cast<double>(height) * kReferenceWidth / kReferenceHeight));
    // The height is derived again from the capped width, which keeps the aspect.
    if (width > displayWidth) {
        width = displayWidth;
        height = static_cast<int>(std::lround(static_cast<double>(width) * kReferenceHeight / kReferenceWidth));
    }
    return {std::max(64, width), std::max(64, height)};
}

}  // namespace kuji::app
