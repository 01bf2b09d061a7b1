#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/ui/UiBox.h"
#include "engine/ui/UiTransform2D.h"

namespace engine {

class Canvas;

// Placement of a UI node inside its parent's rectangle, in reference units (y up).
// The anchors are fractions of the parent's rectangle; when they coincide the node has a fixed
// size (sizeDelta), when they differ it stretches with the parent, sizeDelta adding to the span.
// The pivot (fractions of the node's own rectangle) is placed at the anchor point plus
// anchoredPosition, and the node's local scale (x, y) and roll angle apply around it. The node's
// local position is not used for UI layout.
class UiRect : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0.0f, 0.0f};
    Vec2 sizeDelta{100.0f, 100.0f};

    // Fills the parent completely (anchors 0..1, no size change, centred pivot).
    void StretchToParent();
    void SetAnchors(const Vec2& min, const Vec2& max);

    // Results of the latest layout of this node's canvas (brought up to date by every call below).
    // The rectangle in the node's own space: the pivot is at the origin (a screen canvas's own
    // rectangle starts at the screen's lower-left corner instead).
    UiBox Rect();
    Vec2 Size();
    // Corners on the screen in pixels: lower-left, lower-right, upper-right, upper-left.
    // False when the node is not under an active screen canvas.
    bool ScreenCorners(Vec2 corners[4]);
    UiBox ScreenBounds();  // axis-aligned bounds of the corners; empty when not on screen
    Vec2 ScreenCenter();
    bool ContainsScreenPoint(const Vec2& screen);

    // Layout bookkeeping, written by the UI system.
    struct Placement {
        UiBox rect;                  // own space
        UiTransform2D toSurface;     // own space -> screen pixels (screen canvas) or canvas units (world)
        Ref<Canvas> canvas;          // root canvas laid out in
        bool onScreen = false;
        uint64_t structureVersion = 0;  // the scene's structure when this was laid out
    };
    const Placement& LastPlacement() const { return placement_; }
    void SetPlacement(const Placement& placement) { placement_ = placement; }

private:
    void RefreshLayout();
    Placement placement_;
};

}  // namespace engine
