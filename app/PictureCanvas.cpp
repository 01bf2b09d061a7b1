/*
 * Rasterises shapes into an RGBA buffer in software. A shape is a function giving the signed
 * distance from a point to its edge, and a paint is a function giving a colour at a point; Fill
 * asks the shape at each pixel's centre and blends the paint in by coverage. Shapes combine by
 * nesting, and the returned closures hold copies of their arguments, so they may outlive the call
 * that built them. Later fills cover earlier ones, so callers paint back to front.
 */
#include "app/PictureCanvas.h"

#include <algorithm>
#include <cmath>

namespace kuji::app {

using engine::Color;
using engine::Vec2;

PictureCanvas::PictureCanvas(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height * 4, 0) {}

Color PictureCanvas::At(int x, int y) const {
    const uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void PictureCanvas::Fill(const Distance& shape, const Paint& paint) {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            Vec2 p{x + 0.5f, y + 0.5f};
            // Distance becomes coverage over a band one pixel wide: -0.5 or less is full, 0 is
            // half, 0.5 or more is none. A shape that doesn't return true pixel distances gets a
            // softer or harder edge.
            float coverage = std::clamp(0.5f - shape(p), 0.0f, 1.0f);
            if (coverage <= 0.0f) continue;
            Color src = paint(p);
            float a = src.a * coverage;
            uint8_t* dst = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
            float da = dst[3] / 255.0f;
            float outA = a + da * (1.0f - a);
            auto mix = [&](float s, uint8_t d) {
                if (outA <= 0.0f) return uint8_t{0};
                // Straight alpha needs the weighted sum divided by the resulting alpha. White at
                // half coverage over opaque black: a = 0.5, outA = 1, v = 0.5, stored as 128.
                float v = (s * a + d / 255.0f * da * (1.0f - a)) / outA;
                return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
            };
            dst[0] = mix(src.r, dst[0]);
            dst[1] = mix(src.g, dst[1]);
            dst[2] = mix(src.b, dst[2]);
            dst[3] = static_cast<uint8_t>(std::clamp(outA, 0.0f, 1.0f) * 255.0f + 0.5f);
        }
}

void PictureCanvas::Fill(const Distance& shape, const Color& color) {
    Fill(shape, [color](Vec2) { return color; });
}

PictureCanvas::Distance PictureCanvas::Circle(Vec2 centre, float radius) {
    return [=](Vec2 p) { return glm::length(p - centre) - radius; };
}

PictureCanvas::Distance PictureCanvas::Ring(Vec2 centre, float radius, float thickness) {
    return [=](Vec2 p) { return std::abs(glm::length(p - centre) - radius) - thickness * 0.5f; };
}

PictureCanvas::Distance PictureCanvas::RoundedRect(Vec2 min, Vec2 max, float radius) {
    Vec2 centre = (min + max) * 0.5f;
    Vec2 half = (max - min) * 0.5f;
    // The corner arcs can't be larger than half the shorter side, so a bigger radius is cut to
    // that and gives a pill.
    radius = std::min({radius, half.x, half.y});
    return [=](Vec2 p) {
        Vec2 q = glm::abs(p - centre) - half + Vec2(radius);
        return glm::length(glm::max(q, Vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
    };
}

PictureCanvas::Distance PictureCanvas::Segment(Vec2 a, Vec2 b, float halfWidth) {
    return [=](Vec2 p) {
        Vec2 pa = p - a, ba = b - a;
        // h places the nearest point between a (0) and b (1); the clamp makes the ends round. The
        // floor on the divisor lets a == b work as a circle.
        float h = std::clamp(glm::dot(pa, ba) / std::max(glm::dot(ba, ba), 1e-6f), 0.0f, 1.0f);
        return glm::length(pa - ba * h) - halfWidth;
    };
}

PictureCanvas::Distance PictureCanvas::Polygon(std::vector<Vec2> points) {
    return [points = std::move(points)](Vec2 p) {
        size_t n = points.size();
        if (n < 3) return 1e9f;
        float d = glm::dot(p - points[0], p - points[0]);
        bool inside = false;
        for (size_t i = 0, j = n - 1; i < n; j = i, ++i) {
            Vec2 e = points[j] - points[i];
            Vec2 w = p - points[i];
            Vec2 b = w - e * std::clamp(glm::dot(w, e) / std::max(glm::dot(e, e), 1e-6f), 0.0f, 1.0f);
            d = std::min(d, glm::dot(b, b));
            // An edge crossing the point's row on one side flips the parity, so either winding and
            // concave outlines work.
            bool c1 = p.y >= points[i].y, c2 = p.y < points[j].y, c3 = e.x * w.y > e.y * w.x;
            if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) inside = !inside;
        }
        return (inside ? -1.0f : 1.0f) * std::sqrt(d);
    };
}

PictureCanvas::Distance PictureCanvas::Star(Vec2 centre, float outer, float inner, int points, float turnDegrees) {
    std::vector<Vec2> corners;
    for (int i = 0; i < points * 2; ++i) {
        // The -90 points the first outer corner up, as y grows down. Five points give ten corners,
        // 36 degrees apart.
        float angle = (turnDegrees - 90.0f) * engine::math::kDeg2Rad + engine::math::kPi * i / points;
        float r = i % 2 == 0 ? outer : inner;
        corners.push_back(centre + Vec2{std::cos(angle), std::sin(angle)} * r);
    }
    return Polygon(std::move(corners));
}

PictureCanvas::Distance PictureCanvas::Subtract(Distance shape, Distance hole) {
    return [=](Vec2 p) { return std::max(shape(p), -hole(p)); };
}

PictureCanvas::Distance PictureCanvas::Union(Distance a, Distance b) {
    return [=](Vec2 p) { return std::min(a(p), b(p)); };
}

PictureCanvas::Paint PictureCanvas::VerticalGradient(float top, float bottom, Color topColor, Color bottomColor) {
    return [=](Vec2 p) { return Color::Lerp(topColor, bottomColor, (p.y - top) / std::max(bottom - top, 1e-3f)); };
}

PictureCanvas::Paint PictureCanvas::RadialGradient(Vec2 centre, float radius, Color inner, Color outer) {
    return [=](Vec2 p) { return Color::Lerp(inner, outer, glm::length(p - centre) / std::max(radius, 1e-3f)); };
}

}  // namespace kuji::app
