/*
 * Works out a canvas's scale and extent, and reports the canvas to the UI system as it is enabled
 * and disabled. A screen canvas derives its size from the current screen through ScaleFactor,
 * while a world canvas takes it from its own UiRect.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Serialization.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"

namespace engine {

float Canvas::ScaleFactor() const {
    // At least 1, so a zero or negative reference size cannot break the division or the logarithm.
    float refW = std::max(1.0f, referenceResolution.x);
    float refH = std::max(1.0f, referenceResolution.y);
    float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    float logW = std::log2(static_cast<float>(Screen::Width()) / refW);
    float logH = std::log2(static_cast<float>(Screen::Height()) / refH);
    // With the 1248 x 2688 reference on a 1248 x 1344 screen, logW is 0 and logH is -1. Match 1
    // gives 0.5, match 0 gives 1, and match 0.5 gives about 0.71.
    return std::exp2(logW + (logH - logW) * match);
}

Vec2 Canvas::SizeInUnits() const {
    if (renderMode == CanvasMode::WorldSpace) {
        UiRect* rect = GetComponent<UiRect>();
        return rect ? rect->sizeDelta : Vec2{0.0f};
    }
    return Screen::Size() / ScaleFactor();
}

bool Canvas::IsRootCanvas() const {
    // The walk starts at the parent, so this canvas does not count itself.
    for (Node* node = GetNode() ? GetNode()->Parent() : nullptr; node; node = node->Parent())
        if (node->GetComponent<Canvas>()) return false;
    return true;
}

// The UI system lists the enabled canvases of its engine as they come and go.
void Canvas::OnEnable() {
    if (UiSystem* ui = UiSystem::Of(*this)) ui->CanvasEnabled(*this);
}

void Canvas::OnDisable() {
    if (UiSystem* ui = UiSystem::Of(*this)) ui->CanvasDisabled(*this);
}

KUJI_REGISTER_COMPONENT(Canvas) {
    RegisterEnum<CanvasMode>({{"ScreenSpace", CanvasMode::ScreenSpace}, {"WorldSpace", CanvasMode::WorldSpace}});
    type.Base<Component>()
        .Field("renderMode", &Canvas::renderMode)
        .Field("sortOrder", &Canvas::sortOrder)
        .Field("referenceResolution", &Canvas::referenceResolution)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
}

}  // namespace engine
