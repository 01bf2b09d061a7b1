/*
 * Keeps each engine's window size in pixels, starting at the reference size, and derives scale
 * factors and coordinate conversions from it.
 */
#include "engine/ui/Screen.h"

#include <algorithm>

#include "engine/core/EngineLocal.h"

namespace engine {
namespace {
struct ScreenSize {
    int width = Screen::kReferenceWidth;
    int height = Screen::kReferenceHeight;
};
EngineLocal<ScreenSize> size;  // each engine has its own window (or none)
}  // namespace

void Screen::SetSize(int widthPixels, int heightPixels) {
    // Sizes below 1 are stored as 1, which keeps the scale factors above zero.
    size->width = std::max(1, widthPixels);
    size->height = std::max(1, heightPixels);
}

int Screen::Width() { return size->width; }
int Screen::Height() { return size->height; }
Vec2 Screen::Size() { return {static_cast<float>(size->width), static_cast<float>(size->height)}; }
float Screen::ScaleW() { return static_cast<float>(size->width) / kReferenceWidth; }
float Screen::ScaleH() { return static_cast<float>(size->height) / kReferenceHeight; }
// At height 600, 100 down becomes 500 up. ToTopLeft applies the same flip, so each undoes the
// other while the height is unchanged.
Vec2 Screen::FromTopLeft(float x, float yDown) { return {x, static_cast<float>(size->height) - yDown}; }
Vec2 Screen::ToTopLeft(const Vec2& screen) { return {screen.x, static_cast<float>(size->height) - screen.y}; }

}  // namespace engine
