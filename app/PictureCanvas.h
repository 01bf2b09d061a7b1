#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Math.h"

namespace kuji::app {

// A small RGBA raster that pictures are painted into. Shapes are signed distance functions
// (negative inside), so every edge is antialiased the same way. Pixel coordinates, y down.
class PictureCanvas {
public:
    using Distance = std::function<float(engine::Vec2)>;
    using Paint = std::function<engine::Color(engine::Vec2)>;

    PictureCanvas(int width, int height);
    int Width() const { return width_; }
    int Height() const { return height_; }
    const std::vector<uint8_t>& Pixels() const { return pixels_; }
    engine::Color At(int x, int y) const;

    // Paints `paint` over the pixels inside the shape, blending over what is there.
    void Fill(const Distance& shape, const Paint& paint);
    void Fill(const Distance& shape, const engine::Color& color);

    // Shapes.
    static Distance Circle(engine::Vec2 centre, float radius);
    static Distance Ring(engine::Vec2 centre, float radius, float thickness);
    static Distance RoundedRect(engine::Vec2 min, engine::Vec2 max, float radius);
    static Distance Segment(engine::Vec2 a, engine::Vec2 b, float halfWidth);
    static Distance Polygon(std::vector<engine::Vec2> points);
    static Distance Star(engine::Vec2 centre, float outer, float inner, int points, float turnDegrees = 0);
    static Distance Subtract(Distance shape, Distance hole);
    static Distance Union(Distance a, Distance b);

    // Paints.
    static Paint VerticalGradient(float top, float bottom, engine::Color topColor, engine::Color bottomColor);
    static Paint RadialGradient(engine::Vec2 centre, float radius, engine::Color inner, engine::Color outer);

private:
    int width_, height_;
    std::vector<uint8_t> pixels_;  // straight alpha, rows from the top
};

}  // namespace kuji::app
