#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/ui/CanvasLayout.h"
#include "engine/ui/UiBox.h"
#include "engine/ui/UiDrawItem.h"
#include "engine/ui/UiTransform2D.h"

namespace engine {

class Button;
class Canvas;
class Component;
class Engine;
class Node;
class UiGraphic;
class UiRect;

// Lays the canvases out, lists what to draw, and decides which button a pointer hits.
//
// Drawing order: screen canvases by sortOrder (scene order among equals), inside a canvas depth
// first in child order, so later siblings draw over earlier ones and children over parents.
// Hits go the other way: the last drawn raycast target under the pointer is hit. A target counts
// when it is a graphic with raycastTarget on an active node with the component enabled, or a
// button's own rectangle when its node has no graphic. The hit goes to the nearest Button on the
// target's node or above it: that button is clicked if it is interactable, enabled and active;
// otherwise (a disabled button, or a panel with no button) the hit stops there and nothing
// underneath is reached.
class UiSystem : public EngineSystem {
public:
    explicit UiSystem(Engine& engine) : engine_(engine) {}

    // The system of the engine `component`'s scene belongs to (made on first use); null outside a scene.
    static UiSystem* Of(const Component& component);
    // Kept by the canvases themselves (OnEnable, OnDisable).
    void CanvasEnabled(Canvas& canvas);
    void CanvasDisabled(Canvas& canvas);

    // Brings the layout of every canvas up to date (the draw list and hit tests do it themselves).
    // A canvas is laid out again only where a rectangle's inputs changed since its last layout.
    void Layout();
    // Brings the layout of the canvas that `node` belongs to up to date, if any.
    void LayoutCanvasOf(Node& node);
    void LayoutRect(UiRect& rect);

    // Active, enabled root canvases of the screen, in drawing order.
    std::vector<Canvas*> ScreenCanvases();
    void BuildDrawList(UiDrawList& out);

    struct Hit {
        UiGraphic* graphic = nullptr;  // null when the hit is a button's bare rectangle
        Button* button = nullptr;      // the button the hit goes to (clickable or not), or null
        bool any = false;
    };
    Hit Raycast(const Vec2& screen);
    // The button a click at `screen` would go to, or null.
    Button* ButtonAt(const Vec2& screen);
    bool IsOverUi(const Vec2& screen) { return Raycast(screen).any; }
    // True when a tap at the centre of the button's rectangle would click it: shown, clickable
    // and not covered (what the autoplay bot checks before tapping).
    bool WouldClick(Button& button);

    // Pointer presses, fed by the input system: a click is a press and a release on one button.
    // A press only counts on a button shown before the current frame (Button::ShownBefore).
    void PointerDown(int pointerId, const Vec2& screen);
    void PointerUp(int pointerId, const Vec2& screen);
    void PointerCancel(int pointerId);
    Button* PressedButton(int pointerId) const;

private:
    using Entry = CanvasLayout::Entry;

    std::vector<Canvas*> RootCanvases();
    // The kept layout of a root canvas, made on first use.
    CanvasLayout& LayoutOf(Canvas& canvas);
    void DropDeadLayouts();
    void CollectScreenEntries();

    Engine& engine_;
    std::vector<Ref<Canvas>> enabledCanvases_;  // in the order they were enabled
    bool enabledChanged_ = true;
    std::vector<Ref<Canvas>> canvases_;        // the enabled root canvases in scene order
    std::vector<std::unique_ptr<CanvasLayout>> layouts_;
    uint64_t canvasesVersion_ = 0;
    std::vector<Entry> entries_;
    std::unordered_map<int, Ref<Button>> pressed_;
};

}  // namespace engine
