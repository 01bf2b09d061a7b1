/*
 * Stores the points of a line and derives its width, colour, world positions and bounds from them.
 * The useWorldSpace flag says which space the stored points are in, so WorldPositions and
 * LocalBounds convert only when the other space is asked for. Without a node the points are used
 * as they are.
 */
#include "engine/render/LineRenderer.h"

#include <algorithm>

#include "engine/render/RenderBounds.h"

namespace engine {

// A negative count empties the line, and shrinking drops points from the end.
void LineRenderer::SetPositionCount(int count) { positions.resize(std::max(0, count), Vec3{0.0f}); }

Vec3 LineRenderer::GetPosition(int index) const {
    return index >= 0 && index < PositionCount() ? positions[index] : Vec3{0.0f};
}

void LineRenderer::SetPosition(int index, const Vec3& position) {
    if (index >= 0 && index < PositionCount()) positions[index] = position;
}

// Widths 1 to 3 with a multiplier of 0.5 give 2 * 0.5 = 1 halfway along.
float LineRenderer::WidthAt(float t) const { return math::Lerp(startWidth, endWidth, t) * widthMultiplier; }

Color LineRenderer::ColorAt(float t) const { return Color::Lerp(startColor, endColor, t); }

std::vector<Vec3> LineRenderer::WorldPositions() const {
    if (useWorldSpace || !GetNode()) return positions;
    std::vector<Vec3> world;
    world.reserve(positions.size());
    for (const Vec3& p : positions) world.push_back(GetNode()->TransformPoint(p));
    return world;
}

Bounds LineRenderer::LocalBounds() const {
    if (!useWorldSpace || !GetNode()) return render::BoundsOfPoints(positions);
    std::vector<Vec3> local;
    for (const Vec3& p : positions) local.push_back(GetNode()->InverseTransformPoint(p));
    return render::BoundsOfPoints(local);
}

Bounds LineRenderer::WorldBounds() const {
    Bounds bounds = render::BoundsOfPoints(WorldPositions());
    // The line reaches half its width to either side of its points, so the box grows by half the
    // wider end. Widths 1 and 3 with a multiplier of -2 add 0.5 * 3 * 2 = 3; without the absolute
    // value the box would shrink.
    bounds.extents += Vec3{0.5f * std::max(startWidth, endWidth) * std::abs(widthMultiplier)};
    return bounds;
}

KUJI_REGISTER_COMPONENT(LineRenderer) {
    type.Base<Renderer>()
        .Field("positions", &LineRenderer::positions)
        .Field("useWorldSpace", &LineRenderer::useWorldSpace)
        .Field("loop", &LineRenderer::loop)
        .Field("widthMultiplier", &LineRenderer::widthMultiplier)
        .Field("startWidth", &LineRenderer::startWidth)
        .Field("endWidth", &LineRenderer::endWidth)
        .Field("startColor", &LineRenderer::startColor)
        .Field("endColor", &LineRenderer::endColor);
}

}  // namespace engine
