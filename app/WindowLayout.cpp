#include "app/WindowLayout.h"

#include <algorithm>
#include <cmath>

namespace kuji::app {

PixelRect WindowLayout::Letterbox(int drawableWidth, int drawableHeight) {
    int w = std::max(1, drawableWidth);
    int h = std::max(1, drawableHeight);
    // Integer cross-multiplication keeps the result exact at the reference aspect.
    long long wantWidthAtFullHeight = static_cast<long long>(h) * kReferenceWidth;
    long long haveWidth = static_cast<long long>(w) * kReferenceHeight;
    PixelRect rect;
    if (haveWidth >= wantWidthAtFullHeight) {  // too wide: bars left and right
        rect.height = h;
        rect.width = std::max(1, static_cast<int>(std::lround(static_cast<double>(h) * kReferenceWidth / kReferenceHeight)));
        rect.width = std::min(rect.width, w);
    } else {  // too tall: bars above and below
        rect.width = w;
        rect.height = std::max(1, static_cast<int>(std::lround(static_cast<double>(w) * kReferenceHeight / kReferenceWidth)));
        rect.height = std::min(rect.height, h);
    }
    rect.x = (w - rect.width) / 2;
    rect.y = (h - rect.height) / 2;
    return rect;
}

WindowSize WindowLayout::DefaultSize(int displayWidth, int displayHeight) {
    if (displayWidth <= 0 || displayHeight <= 0) {
        displayWidth = 1920;
        displayHeight = 1080;
    }
    int height = static_cast<int>(std::lround(displayHeight * kDefaultHeightShare));
    int width = static_cast<int>(std::lround(static_cast<double>(height) * kReferenceWidth / kReferenceHeight));
    if (width > displayWidth) {
        width = displayWidth;
        height = static_cast<int>(std::lround(static_cast<double>(width) * kReferenceHeight / kReferenceWidth));
    }
    return {std::max(64, width), std::max(64, height)};
}

}  // namespace kuji::app
