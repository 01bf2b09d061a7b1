#pragma once
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Math.h"

namespace engine {

class Image;
class Text;
class Canvas;

// One graphic to draw, in drawing order. Pointers are valid until the scene next changes: use the
// list right after building it.
struct UiDrawItem {
    const Image* image = nullptr;  // exactly one of image and text is set
    const Text* text = nullptr;
    const Canvas* canvas = nullptr;
    Color color;  // the graphic's colour times its button's tint
    // Corners: lower-left, lower-right, upper-right, upper-left. Screen canvases: pixels with
    // the origin at the bottom-left (Screen::ToTopLeft converts). World canvases: world space.
    Vec2 screenCorners[4];
    Vec3 worldCorners[4];
    bool worldSpace = false;
    // Pixels (screen) or world units (world canvases) per reference unit, for font sizes.
    float unitScale = 1.0f;
};

struct UiDrawList {
    std::vector<UiDrawItem> screen;  // back to front, over the 3D view
    std::vector<UiDrawItem> world;   // panels in the scene, drawn with it
    void Clear() {
        screen.clear();
        world.clear();
    }
};

}  // namespace engine
