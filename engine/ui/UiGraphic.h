#pragma once
#include "engine/core/Component.h"
#include "engine/math/Color.h"

namespace engine {

// Something drawn on a canvas: a colour, and whether it catches pointer hits (raycastTarget).
// A hit on a graphic goes to the nearest button on its node or above it; a graphic with no
// button above it swallows the hit, so panels block the buttons they cover.
class UiGraphic : public Component {
public:
    Color color = Color::white;
    bool raycastTarget = true;

    const Color& GetColor() const { return color; }
    void SetColor(const Color& value) { color = value; }
    float Alpha() const { return color.a; }
    void SetAlpha(float alpha) { color.a = alpha; }
};

}  // namespace engine
