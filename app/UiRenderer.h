#pragma once
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Math.h"

namespace engine {
struct UiDrawItem;
}

namespace kuji::app {

class PictureAtlas;
class TextRenderer;
class UiAtlas;
struct FrameStats;

// Turns the UI's draw items into textured triangles on the UI atlas: images (colour, picture,
// nine-slice borders, fills, preserved aspect) and texts (aligned and wrapped in their
// rectangle). Screen items come out in screen pixels (z = 0), world items in world space.
class UiRenderer {
public:
    struct Vertex {
        engine::Vec3 position;
        engine::Vec2 uv;
        engine::Color color;
    };

    UiRenderer(UiAtlas& atlas, PictureAtlas& pictures, TextRenderer& text)
        : atlas_(atlas), pictures_(pictures), text_(text) {}

    // Appends the triangles of `items` (three vertices each) in drawing order.
    void Build(const std::vector<engine::UiDrawItem>& items, std::vector<Vertex>& out, FrameStats* stats);

private:
    // A parallelogram in the output space: origin at the lower-left corner, axes to the
    // lower-right and upper-left corners.
    struct Frame {
        engine::Vec3 origin, right, up;
        engine::Vec3 At(float u, float v) const { return origin + right * u + up * v; }
    };

    void BuildImage(const engine::UiDrawItem& item, const Frame& frame, std::vector<Vertex>& out);
    void BuildText(const engine::UiDrawItem& item, const Frame& frame, std::vector<Vertex>& out);

    UiAtlas& atlas_;
    PictureAtlas& pictures_;
    TextRenderer& text_;
};

}  // namespace kuji::app
