#pragma once
#include "engine/ui/LayoutGroup.h"

namespace engine {

// Children one after the other along an axis (top to bottom, or left to right), each keeping its
// own size (sizeDelta), `spacing` apart; the row sits in the padded rectangle by childAlignment.
// With stretchChildren the children take the full padded span across the axis. With shrinkToFit
// a row longer (or taller) than the padded rectangle is scaled down as a whole, gaps included:
// each child keeps its own size and is drawn at the row's scale (its node's scale).
class LinearLayout : public LayoutGroup {
public:
    float spacing = 0.0f;
    bool stretchChildren = false;
    bool shrinkToFit = false;

    void Arrange(const UiBox& rect) override;

protected:
    explicit LinearLayout(bool vertical) : vertical_(vertical) {}

private:
    // The scale that brings a row of `length` by `thickness` into `room` by `roomAcross`; at most 1.
    static float FitScale(float length, float thickness, float room, float roomAcross);

    bool vertical_;
};

class VerticalLayout : public LinearLayout {
public:
    VerticalLayout() : LinearLayout(true) {}
};

class HorizontalLayout : public LinearLayout {
public:
    HorizontalLayout() : LinearLayout(false) {}
};

}  // namespace engine
