/*
 * Holds the placement inputs of a UI node and answers questions about its rectangle. A query first
 * runs RefreshLayout, which has the UI system lay out the canvas and write the result back through
 * SetPlacement; only then is placement_ read. Screen queries map the node's own space to pixels
 * with toSurface.
 */
#include "engine/ui/UiRect.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Serialization.h"
#include "engine/ui/UiSystem.h"

namespace engine {

void UiRect::StretchToParent() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    pivot = {0.5f, 0.5f};
    anchoredPosition = {0, 0};
    sizeDelta = {0, 0};
}

void UiRect::SetAnchors(const Vec2& min, const Vec2& max) {
    anchorMin = min;
    anchorMax = max;
}

void UiRect::RefreshLayout() {
    Node* node = GetNode();
    Scene* scene = node ? node->GetScene() : nullptr;
    Engine* engine = scene ? scene->GetEngine() : nullptr;
    // With no engine there is no layout to run: screen queries then report nothing, while Rect
    // still returns the last rectangle.
    if (!engine) {
        placement_.onScreen = false;
        return;
    }
    engine->GetSystem<UiSystem>().LayoutRect(*this);
}

UiBox UiRect::Rect() {
    RefreshLayout();
    return placement_.rect;
}

Vec2 UiRect::Size() { return Rect().Size(); }

bool UiRect::ScreenCorners(Vec2 corners[4]) {
    RefreshLayout();
    if (!placement_.onScreen) return false;
    const UiBox& r = placement_.rect;
    corners[0] = placement_.toSurface.Apply(r.min);
    corners[1] = placement_.toSurface.Apply({r.max.x, r.min.y});
    corners[2] = placement_.toSurface.Apply(r.max);
    corners[3] = placement_.toSurface.Apply({r.min.x, r.max.y});
    return true;
}

UiBox UiRect::ScreenBounds() {
    Vec2 corners[4];
    if (!ScreenCorners(corners)) return {};
    // Starts from a real corner, since a zero box would pull the screen's origin into the bounds.
    UiBox box{corners[0], corners[0]};
    for (const Vec2& c : corners) {
        box.min = glm::min(box.min, c);
        box.max = glm::max(box.max, c);
    }
    return box;
}

Vec2 UiRect::ScreenCenter() {
    RefreshLayout();
    if (!placement_.onScreen) return {};
    return placement_.toSurface.Apply(placement_.rect.Center());
}

// Testing in the node's own space keeps the answer exact for rotated nodes; a node scaled to zero
// contains nothing.
bool UiRect::ContainsScreenPoint(const Vec2& screen) {
    RefreshLayout();
    Vec2 local;
    return placement_.onScreen && placement_.toSurface.InverseApply(screen, local) && placement_.rect.Contains(local);
}

KUJI_REGISTER_COMPONENT(UiRect) {
    type.Base<Component>()
        .Field("anchorMin", &UiRect::anchorMin)
        .Field("anchorMax", &UiRect::anchorMax)
        .Field("pivot", &UiRect::pivot)
        .Field("anchoredPosition", &UiRect::anchoredPosition)
        .Field("sizeDelta", &UiRect::sizeDelta);
}

}  // namespace engine
