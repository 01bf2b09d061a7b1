/*
 * Turns an image's fill settings into a list of triangles and registers its fields for
 * serialization. FillTriangles takes the clamped amount and emits one quad for whole and straight
 * fills, or a fan around the centre for a partial radial fill. The points lie in the unit square,
 * so the result does not depend on the rectangle's size in pixels.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Serialization.h"

namespace engine {

// Clamped on reading as well as in SetFillAmount, because the registered field points straight at
// fillAmount_ and can be written without the setter.
float Image::FillAmount() const { return std::isnan(fillAmount_) ? 0.0f : std::clamp(fillAmount_, 0.0f, 1.0f); }

void Image::SetFillAmount(float amount) { fillAmount_ = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f); }

namespace {

// Two triangles sharing the min-max diagonal, both counter-clockwise with y up.
void AddQuad(std::vector<Vec2>& out, Vec2 min, Vec2 max) {
    out.insert(out.end(), {min, {max.x, min.y}, max, min, max, {min.x, max.y}});
}

// Where a ray from the centre at `degrees` (counter-clockwise from +x) leaves the unit square.
Vec2 SquareEdgePoint(float degrees) {
    float radians = degrees * math::kDeg2Rad;
    Vec2 direction{std::cos(radians), std::sin(radians)};
    // Dividing by the larger component puts that coordinate exactly 0.5 from the centre. At 45
    // degrees both are about 0.707, which gives the corner (1, 1).
    float reach = std::max(std::abs(direction.x), std::abs(direction.y));
    return Vec2{0.5f} + direction * (0.5f / reach);
}

// Origin 0, clockwise, amount 0.25: start -90, end -180, one corner at -135 between them, so two
// triangles cover the lower-left quarter. The triangles' winding follows the sweep direction.
void AddRadial(std::vector<Vec2>& out, int origin, bool clockwise, float amount) {
    static const float startAngles[4] = {-90.0f, 0.0f, 90.0f, 180.0f};  // bottom, right, top, left
    float start = startAngles[std::clamp(origin, 0, 3)];
    float sweep = 360.0f * amount * (clockwise ? -1.0f : 1.0f);
    float end = start + sweep;
    // Break the sweep at the square's corners so every triangle has a straight outer edge.
    std::vector<float> angles{start};
    float step = clockwise ? -90.0f : 90.0f;
    // The nearest corner angle (45 plus a multiple of 90) at or below start; a counter-clockwise
    // sweep begins with the one after it.
    float corner = 45.0f + 90.0f * std::floor((start - 45.0f) / 90.0f);
    if (!clockwise) corner += 90.0f;
    for (int i = 0; i < 5; ++i, corner += step) {
        bool inside = clockwise ? (corner < start && corner > end) : (corner > start && corner < end);
        if (inside) angles.push_back(corner);
    }
    angles.push_back(end);
    Vec2 centre{0.5f};
    for (size_t i = 0; i + 1 < angles.size(); ++i)
        out.insert(out.end(), {centre, SquareEdgePoint(angles[i]), SquareEdgePoint(angles[i + 1])});
}

}  // namespace

std::vector<Vec2> Image::FillTriangles() const {
    std::vector<Vec2> triangles;
    // Without a fill method the stored amount is ignored, so a kept amount of 0 does not hide the
    // image.
    float amount = fillMethod == FillMethod::None ? 1.0f : FillAmount();
    if (amount <= 0.0f) return triangles;
    switch (fillMethod) {
        case FillMethod::None: AddQuad(triangles, {0, 0}, {1, 1}); break;
        case FillMethod::Horizontal:
            if (fillOrigin == 1)
                AddQuad(triangles, {1.0f - amount, 0}, {1, 1});
            else
                AddQuad(triangles, {0, 0}, {amount, 1});
            break;
        case FillMethod::Vertical:
            if (fillOrigin == 1)
                AddQuad(triangles, {0, 1.0f - amount}, {1, 1});
            else
                AddQuad(triangles, {0, 0}, {1, amount});
            break;
        case FillMethod::Radial360:
            if (amount >= 1.0f)
                AddQuad(triangles, {0, 0}, {1, 1});
            else
                AddRadial(triangles, fillOrigin, fillClockwise, amount);
            break;
    }
    return triangles;
}

// Image names this struct a friend, which lets the registration below reach the private
// fillAmount_.
struct ImageFields {
    static constexpr float Image::*fillAmount = &Image::fillAmount_;
};

KUJI_REGISTER_COMPONENT(Image) {
    RegisterEnum<FillMethod>({{"None", FillMethod::None},
                              {"Horizontal", FillMethod::Horizontal},
                              {"Vertical", FillMethod::Vertical},
                              {"Radial360", FillMethod::Radial360}});
    type.Base<UiGraphic>()
        .Field("sprite", &Image::sprite)
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillOrigin", &Image::fillOrigin)
        .Field("fillClockwise", &Image::fillClockwise)
        .Field("fillAmount", ImageFields::fillAmount)
        .Field("preserveAspect", &Image::preserveAspect);
}

}  // namespace engine
