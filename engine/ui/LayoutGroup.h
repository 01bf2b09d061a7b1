#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/UiAlignment.h"
#include "engine/ui/UiBox.h"
#include "engine/ui/UiPadding.h"

namespace engine {

class UiRect;

// Arranges the active children of its node (those with a UiRect) inside the node's rectangle.
// The UI system calls Arrange before it lays the children out, so the children's own anchors,
// positions and sizes are driven by the group: anchors and pivot-relative positions are
// overwritten at every layout.
class LayoutGroup : public Component {
public:
    UiPadding padding;
    UiAlignment childAlignment = UiAlignment::UpperLeft;

    // `rect` is the node's rectangle in its own space.
    virtual void Arrange(const UiBox& rect) = 0;

protected:
    std::vector<UiRect*> LayoutChildren() const;
    // Puts a child of fixed `size` with its upper-left corner at `offset` from the parent's
    // upper-left corner (x to the right, y downwards).
    static void PlaceChild(UiRect& child, const Vec2& offset, const Vec2& size);
};

}  // namespace engine
