#include "engine/ui/Screen.h"

#include <algorithm>

namespace engine {
namespace {
int screenWidth = Screen::kReferenceWidth;
int screenHeight = Screen::kReferenceHeight;
}  // namespace

void Screen::SetSize(int widthPixels, int heightPixels) {
    screenWidth = std::max(1, widthPixels);
    screenHeight = std::max(1, heightPixels);
}

int Screen::Width() { return screenWidth; }
int Screen::Height() { return screenHeight; }
Vec2 Screen::Size() { return {static_cast<float>(screenWidth), static_cast<float>(screenHeight)}; }
float Screen::ScaleW() { return static_cast<float>(screenWidth) / kReferenceWidth; }
float Screen::ScaleH() { return static_cast<float>(screenHeight) / kReferenceHeight; }
Vec2 Screen::FromTopLeft(float x, float yDown) { return {x, static_cast<float>(screenHeight) - yDown}; }
Vec2 Screen::ToTopLeft(const Vec2& screen) { return {screen.x, static_cast<float>(screenHeight) - screen.y}; }

}  // namespace engine
