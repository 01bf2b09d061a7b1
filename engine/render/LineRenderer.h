#pragma once
#include <vector>

#include "engine/render/Renderer.h"

namespace engine {

// A line through `positions` (world points when `useWorldSpace`, else node-local), drawn with
// its first material; its width and colour run from the start values at the first point to the
// end values at the last, the width times `widthMultiplier`.
class LineRenderer : public Renderer {
public:
    // Serialised fields.
    std::vector<Vec3> positions;
    bool useWorldSpace = true;
    bool loop = false;
    float widthMultiplier = 1.0f;
    float startWidth = 1.0f;
    float endWidth = 1.0f;
    Color startColor = Color::white;
    Color endColor = Color::white;

    RendererKind Kind() const override { return RendererKind::Line; }

    int PositionCount() const { return static_cast<int>(positions.size()); }
    void SetPositionCount(int count);  // new points start at the origin
    // Out-of-range indices read the origin and are not written.
    Vec3 GetPosition(int index) const;
    void SetPosition(int index, const Vec3& position);
    void SetPositions(std::vector<Vec3> points) { positions = std::move(points); }

    // Along the line, `t` from 0 (first point) to 1 (last point).
    float WidthAt(float t) const;
    Color ColorAt(float t) const;
    // The points in world space, whichever space they are kept in.
    std::vector<Vec3> WorldPositions() const;

    Bounds LocalBounds() const override;
    Bounds WorldBounds() const override;
};

}  // namespace engine
