#pragma once
#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine {

enum class CanvasMode {
    ScreenSpace,  // laid over the screen, scaled from the reference resolution
    WorldSpace,   // a flat panel in the scene: units are the canvas node's local units
};

// Root of a UI tree. Screen canvases cover the whole screen: their width and height in units are
// the screen size divided by ScaleFactor(), which blends matching the reference width (0) and the
// reference height (1) in log space. The default matches the height, so a taller or wider window
// keeps the vertical layout and gives or takes width. Higher sortOrder draws on top (and takes
// pointer hits first); equal orders keep scene order. A canvas under another canvas is part of
// its parent's tree.
class Canvas : public Component {
public:
    CanvasMode renderMode = CanvasMode::ScreenSpace;
    int sortOrder = 0;
    Vec2 referenceResolution{1248.0f, 2688.0f};
    float matchWidthOrHeight = 1.0f;

    // Pixels per canvas unit (screen canvases).
    float ScaleFactor() const;
    // The canvas's extent in units (screen canvases: the whole screen).
    Vec2 SizeInUnits() const;
    // True when no canvas sits above this one.
    bool IsRootCanvas() const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
