/*
 * Shared steps for layout groups. LayoutChildren selects the children in node order, and an
 * Arrange such as LinearLayout's computes an offset for each and hands it to PlaceChild.
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/core/Node.h"
#include "engine/core/Serialization.h"
#include "engine/ui/UiRect.h"

namespace engine {

void UiPadding::Describe(RecordBuilder<UiPadding>& builder) {
    builder.Field("left", &UiPadding::left)
        .Field("right", &UiPadding::right)
        .Field("top", &UiPadding::top)
        .Field("bottom", &UiPadding::bottom);
}

std::vector<UiRect*> LayoutGroup::LayoutChildren() const {
    std::vector<UiRect*> children;
    Node* node = GetNode();
    if (!node) return children;
    for (size_t i = 0; i < node->ChildCount(); ++i) {
        Node* child = node->Child(i);
        // Inactive children are left out entirely, so they leave no gap.
        if (!child->ActiveSelf()) continue;
        if (UiRect* rect = child->GetComponent<UiRect>()) children.push_back(rect);
    }
    return children;
}

void LayoutGroup::PlaceChild(UiRect& child, const Vec2& offset, const Vec2& size) {
    child.anchorMin = {0.0f, 1.0f};
    child.anchorMax = {0.0f, 1.0f};
    child.sizeDelta = size;
    // Converts the downward corner offset to an upward pivot position: offset (10, 20), size (100,
    // 50) and a centred pivot give (60, -45).
    child.anchoredPosition = {offset.x + size.x * child.pivot.x, -(offset.y + size.y * (1.0f - child.pivot.y))};
}

KUJI_REGISTER_COMPONENT(LayoutGroup) {
    type.Base<Component>().Field("padding", &LayoutGroup::padding).Field("childAlignment", &LayoutGroup::childAlignment);
}

}  // namespace engine
