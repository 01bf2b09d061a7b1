#pragma once
#include "engine/ui/LayoutGroup.h"

namespace engine {

// Children one after the other along an axis (top to bottom, or left to right), each keeping its
// own size (sizeDelta), `spacing` apart; the row sits in the padded rectangle by childAlignment.
// With stretchChildren the children take the full padded span across the axis.
class LinearLayout : public LayoutGroup {
public:
    float spacing = 0.0f;
    bool stretchChildren = false;

    void Arrange(const UiBox& rect) override;

protected:
    explicit LinearLayout(bool vertical) : vertical_(vertical) {}

private:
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
