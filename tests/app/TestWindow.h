#pragma once
// The window a suite of drawing tests shares under Xvfb: one GL context for the whole suite, of
// the size the tests read their pixels at. Null when there is no display.
#include "app/LaunchOptions.h"
#include "app/Window.h"

namespace kuji::app {

inline Window* OpenTestWindow(int width, int height) {
    LaunchOptions options;
    options.windowWidth = width;
    options.windowHeight = height;
    options.frames = 1;
    return Window::Open(options).release();
}

}  // namespace kuji::app
