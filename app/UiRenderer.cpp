/*
 * Expands visible draw items into triangles appended to one vertex list. Build reduces an item's
 * corners to a parallelogram in screen pixels or world units; BuildImage places points on it by
 * fractions and BuildText by text-pixel steps, so the same code serves upright, turned and
 * world-space items. Texture coordinates all refer to the shared atlas, whose white region stands
 * in where an image has no picture.
 */
#include "app/UiRenderer.h"

#include <algorithm>
#include <cmath>

#include "app/FrameStats.h"
#include "app/PictureAtlas.h"
#include "app/TextRenderer.h"
#include "app/UiAtlas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiAlignment.h"
#include "engine/ui/UiDrawItem.h"

namespace kuji::app {

using engine::Color;
using engine::Vec2;
using engine::Vec3;

namespace {

void Triangle(std::vector<UiRenderer::Vertex>& out, const UiRenderer::Vertex& a, const UiRenderer::Vertex& b,
              const UiRenderer::Vertex& c) {
    out.push_back(a);
    out.push_back(b);
    out.push_back(c);
}

// Maps a normalised point of a picture (0,0 lower-left) to atlas coordinates (v down).
Vec2 AtlasUv(const UiAtlas::Region& region, Vec2 normalised) {
    return {region.uvMin.x + (region.uvMax.x - region.uvMin.x) * normalised.x,
            region.uvMin.y + (region.uvMax.y - region.uvMin.y) * (1.0f - normalised.y)};
}

}  // namespace

void UiRenderer::Build(const std::vector<engine::UiDrawItem>& items, std::vector<Vertex>& out, FrameStats* stats) {
    for (const engine::UiDrawItem& item : items) {
        // Fully transparent items are left out of the statistics too, while an item that yields no
        // triangles, such as an empty text, is still counted.
        if (item.color.a <= 0.0f) continue;
        Frame frame;
        if (item.worldSpace) {
            // Corner 0 is the lower left, 1 the lower right and 3 the upper left; corner 2 is not
            // read, as the other three fix the parallelogram.
            frame = {item.worldCorners[0], item.worldCorners[1] - item.worldCorners[0], item.worldCorners[3] - item.worldCorners[0]};
        } else {
            Vec3 c0(item.screenCorners[0], 0.0f), c1(item.screenCorners[1], 0.0f), c3(item.screenCorners[3], 0.0f);
            frame = {c0, c1 - c0, c3 - c0};
        }
        // An item carrying both an image and a text draws only the image.
        if (item.image) BuildImage(item, frame, out);
        else if (item.text) BuildText(item, frame, out);
        if (stats) {
            ++stats->uiItems;
            if (item.text) ++stats->texts;
        }
    }
}

void UiRenderer::BuildImage(const engine::UiDrawItem& item, const Frame& whole, std::vector<Vertex>& out) {
    const engine::Image& image = *item.image;
    // A sprite that isn't found falls back to the white region, like an image without one.
    const PictureAtlas::Entry* picture = image.sprite.empty() ? nullptr : pictures_.Find(image.sprite);
    UiAtlas::Region region = picture ? picture->region : atlas_.White();

    Frame frame = whole;
    if (picture && image.preserveAspect && region.width > 0 && region.height > 0) {
        float w = glm::length(frame.right), h = glm::length(frame.up);
        float pictureAspect = static_cast<float>(region.width) / region.height;
        if (w > 0.0f && h > 0.0f) {
            // Finds the largest rectangle of the picture's shape inside the frame: a square
            // picture in 200 x 100 gives fitW = min(200, 100) = 100 and fitH = 100, so the right
            // axis halves and the up axis stays. The centre is taken before the axes shrink, so
            // the picture stays in the middle.
            float fitW = std::min(w, h * pictureAspect), fitH = fitW / pictureAspect;
            Vec3 centre = frame.At(0.5f, 0.5f);
            frame.right *= fitW / w;
            frame.up *= fitH / h;
            frame.origin = centre - frame.right * 0.5f - frame.up * 0.5f;
        }
    }

    bool sliced = picture && image.fillMethod == engine::FillMethod::None &&
                  (picture->border[0] || picture->border[1] || picture->border[2] || picture->border[3]);
    if (sliced) {
        // Borders keep their size in reference units (a picture pixel is one unit), shrunk when
        // the rectangle is smaller than the two borders together.
        float w = glm::length(frame.right), h = glm::length(frame.up);
        float unit = item.unitScale;
        float l = picture->border[0] * unit, b = picture->border[1] * unit, r = picture->border[2] * unit,
              t = picture->border[3] * unit;
        // With w = 30 and two borders of 20, the factor is 30 / 40 = 0.75: each border becomes 15
        // wide and the middle column has no width.
        float shrinkX = (l + r) > w && l + r > 0 ? w / (l + r) : 1.0f;
        float shrinkY = (b + t) > h && b + t > 0 ? h / (b + t) : 1.0f;
        float xs[4] = {0, w > 0 ? l * shrinkX / w : 0, w > 0 ? 1 - r * shrinkX / w : 1, 1};
        float ys[4] = {0, h > 0 ? b * shrinkY / h : 0, h > 0 ? 1 - t * shrinkY / h : 1, 1};
        // The picture is cut at its unshrunk borders, so a squeezed border still shows all its
        // pixels: 16 of 64 pixels cut at 0.25 and, on the far side, at 0.75.
        float us[4] = {0, static_cast<float>(picture->border[0]) / region.width, 1 - static_cast<float>(picture->border[2]) / region.width, 1};
        float vs[4] = {0, static_cast<float>(picture->border[1]) / region.height, 1 - static_cast<float>(picture->border[3]) / region.height, 1};
        for (int iy = 0; iy < 3; ++iy)
            for (int ix = 0; ix < 3; ++ix) {
                Vertex v00{frame.At(xs[ix], ys[iy]), AtlasUv(region, {us[ix], vs[iy]}), item.color};
                Vertex v10{frame.At(xs[ix + 1], ys[iy]), AtlasUv(region, {us[ix + 1], vs[iy]}), item.color};
                Vertex v11{frame.At(xs[ix + 1], ys[iy + 1]), AtlasUv(region, {us[ix + 1], vs[iy + 1]}), item.color};
                Vertex v01{frame.At(xs[ix], ys[iy + 1]), AtlasUv(region, {us[ix], vs[iy + 1]}), item.color};
                Triangle(out, v00, v10, v11);
                Triangle(out, v00, v11, v01);
            }
        return;
    }

    // Each point is both a place in the frame and a place in the picture, so a partial fill crops
    // the picture instead of squeezing it.
    std::vector<Vec2> triangles = image.FillTriangles();
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
        Vertex v[3];
        for (int k = 0; k < 3; ++k) {
            Vec2 p = triangles[i + k];
            v[k] = {frame.At(p.x, p.y), AtlasUv(region, p), item.color};
        }
        Triangle(out, v[0], v[1], v[2]);
    }
}

void UiRenderer::BuildText(const engine::UiDrawItem& item, const Frame& frame, std::vector<Vertex>& out) {
    const engine::Text& text = *item.text;
    if (text.text.empty()) return;
    float boxW = glm::length(frame.right), boxH = glm::length(frame.up);
    if (boxW <= 0.0f || boxH <= 0.0f) return;

    // Screen texts are rasterised at their size on screen; world texts at a fixed size and
    // scaled into the scene (unitScale is then world units per reference unit).
    int pixelSize = 64;
    float pixelsPerOutputUnit = 1.0f;
    if (item.worldSpace) {
        // A font size of 32 at unitScale 0.01 is 0.32 world units, so there are 64 / 0.32 = 200
        // text pixels per world unit, and a box 1.5 wide is laid out as 300 pixels. The lower
        // bound avoids a division by zero.
        pixelsPerOutputUnit = pixelSize / std::max(1e-6f, text.fontSize * item.unitScale);
    } else {
        pixelSize = static_cast<int>(std::lround(text.fontSize * item.unitScale));
        if (pixelSize < 3) return;
    }

    float boxWpx = boxW * pixelsPerOutputUnit, boxHpx = boxH * pixelsPerOutputUnit;
    Vec2 anchor = engine::AlignmentPoint(text.alignment);
    TextRenderer::Layout layout =
        text_.Fit(text.text, pixelSize, text.bold, boxWpx, boxHpx, anchor.x, text.fit == engine::TextFit::Wrap);
    // anchor.y is 1 at the top and 0 at the bottom: a centred block 40 high in a box of 100 starts
    // 30 down.
    float blockTop = (boxHpx - layout.height) * (1.0f - anchor.y);

    Vec3 right = frame.right / boxW / pixelsPerOutputUnit;  // one text pixel along the box's x
    Vec3 down = -frame.up / boxH / pixelsPerOutputUnit;    // one text pixel down the box
    Vec3 topLeft = frame.origin + frame.up;
    bool axisAligned = !item.worldSpace && std::abs(frame.right.y) < 1e-3f && std::abs(frame.up.x) < 1e-3f;
    if (axisAligned) {
        // Whole pixels keep small glyphs crisp.
        Vec3 start = topLeft + down * blockTop;
        // Output y grows upward and down.y is about -1 in an upright box: a start at 100.3 adds
        // 0.3 to blockTop and lands on 100, while 100.7 takes 0.3 away and lands on 101.
        blockTop += (start.y - std::round(start.y)) / std::max(1e-6f, -down.y);
        topLeft.x = std::round(topLeft.x);
    }
    // Quad y grows downward, so max.y is the lower edge and pairs with uvMax.y; these coordinates
    // are already v down and need no flip through AtlasUv.
    for (const TextRenderer::Quad& quad : layout.quads) {
        Vec3 p00 = topLeft + right * quad.min.x + down * (blockTop + quad.max.y);  // lower-left
        Vec3 p10 = topLeft + right * quad.max.x + down * (blockTop + quad.max.y);
        Vec3 p11 = topLeft + right * quad.max.x + down * (blockTop + quad.min.y);
        Vec3 p01 = topLeft + right * quad.min.x + down * (blockTop + quad.min.y);
        Vertex v00{p00, {quad.uvMin.x, quad.uvMax.y}, item.color};
        Vertex v10{p10, {quad.uvMax.x, quad.uvMax.y}, item.color};
        Vertex v11{p11, {quad.uvMax.x, quad.uvMin.y}, item.color};
        Vertex v01{p01, {quad.uvMin.x, quad.uvMin.y}, item.color};
        Triangle(out, v00, v10, v11);
        Triangle(out, v00, v11, v01);
    }
}

}  // namespace kuji::app
