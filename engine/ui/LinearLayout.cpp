/*
 * Lays children out in a row or a column with the same code, by indexing vectors with `along` and
 * `across` instead of naming x and y. Arrange first measures the total length and greatest
 * thickness, then derives the scale and starting point, then places each child and advances a
 * cursor. Measuring must come first because both alignment and scale depend on the totals.
 */
#include "engine/ui/LinearLayout.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/core/Serialization.h"
#include "engine/ui/UiRect.h"

namespace engine {

void LinearLayout::Arrange(const UiBox& rect) {
    std::vector<UiRect*> children = LayoutChildren();
    if (children.empty()) return;
    Vec2 inner{rect.Width() - padding.left - padding.right, rect.Height() - padding.top - padding.bottom};
    int along = vertical_ ? 1 : 0;
    int across = 1 - along;

    // The early return above guarantees at least one child, so the unsigned subtraction cannot
    // wrap.
    float total = spacing * static_cast<float>(children.size() - 1);
    float thickest = 0.0f;
    for (UiRect* child : children) {
        if (stretchChildren) child->sizeDelta[across] = inner[across];
        total += child->sizeDelta[along];
        thickest = std::max(thickest, child->sizeDelta[across]);
    }
    float scale = shrinkToFit ? FitScale(total, thickest, inner[along], inner[across]) : 1.0f;
    total *= scale;
    Vec2 align = AlignmentPoint(childAlignment);
    // Offsets grow rightwards and downwards from the upper-left corner.
    Vec2 alignDown{align.x, 1.0f - align.y};
    // The spare room is split by alignment: 300 of room, a total of 200 and a factor of 0.5 start
    // the row 50 past the padding. If the row is too long the spare room is negative and a centred
    // row overflows equally at both ends.
    float cursor = (vertical_ ? padding.top : padding.left) + (inner[along] - total) * alignDown[along];
    for (UiRect* child : children) {
        Vec2 size = child->sizeDelta * scale;
        Vec2 offset;
        offset[along] = cursor;
        offset[across] = (vertical_ ? padding.left : padding.top) + (inner[across] - size[across]) * alignDown[across];
        if (shrinkToFit) {
            Vec2 natural = child->sizeDelta;
            PlaceChild(*child, offset, size);
            // PlaceChild stored the scaled size. The natural one is put back because the next
            // layout measures sizeDelta again and would otherwise shrink the child further; the
            // node's scale carries the reduction instead.
            child->sizeDelta = natural;
            Node* node = child->GetNode();
            node->SetLocalScale({scale, scale, node->LocalScale().z});
        } else {
            PlaceChild(*child, offset, size);
        }
        cursor += size[along] + spacing * scale;
    }
}

// The tighter direction wins: 400 into 300 gives 0.75, 100 into 50 across gives 0.5, so the result
// is 0.5. Negative room counts as 0.
float LinearLayout::FitScale(float length, float thickness, float room, float roomAcross) {
    float scale = 1.0f;
    if (length > room && length > 0.0f) scale = std::max(0.0f, room) / length;
    if (thickness > roomAcross && thickness > 0.0f) scale = std::min(scale, std::max(0.0f, roomAcross) / thickness);
    return scale;
}

KUJI_REGISTER_COMPONENT(LinearLayout) {
    type.Base<LayoutGroup>()
        .Field("spacing", &LinearLayout::spacing)
        .Field("stretchChildren", &LinearLayout::stretchChildren)
        .Field("shrinkToFit", &LinearLayout::shrinkToFit);
}
KUJI_REGISTER_COMPONENT(VerticalLayout) { type.Base<LinearLayout>(); }
KUJI_REGISTER_COMPONENT(HorizontalLayout) { type.Base<LinearLayout>(); }

}  // namespace engine
