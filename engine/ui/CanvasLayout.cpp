/*
 * Computes the rectangle and surface transform of every node under a canvas and keeps them between
 * refreshes. Build flattens the tree into a depth-first array, where a parent precedes its
 * children and a subtree is one contiguous range. Refresh first settles whether that array still
 * matches the tree, then lays out everything or just the ranges whose inputs differ. AppendEntries
 * reads the stored frames, so it shows the state of the last Refresh.
 */
#include "engine/ui/CanvasLayout.h"

#include <cmath>

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UiGraphic.h"
#include "engine/ui/UiRect.h"

namespace engine {

namespace {

UiTransform2D LocalScaleAndRoll(const Vec3& scale, const Quat& rotation) {
    UiTransform2D result = UiTransform2D::Scale({scale.x, scale.y});
    // A unit quaternion with w near 1 or -1 is practically no rotation, so the Euler conversion is
    // skipped for the many nodes that are not turned.
    if (std::abs(rotation.w) < 1.0f - 1e-7f) {
        float roll = math::EulerAngles(rotation).z;
        if (roll != 0.0f) result = UiTransform2D::Rotation(roll) * result;
    }
    return result;
}

}  // namespace

CanvasLayout::CanvasLayout(Canvas& canvas) : canvas_(&canvas) {}

Canvas* CanvasLayout::GetCanvas() const { return canvas_.Get(); }

void CanvasLayout::Refresh() {
    Canvas* canvas = canvas_.Get();
    if (!canvas || !canvas->GetNode()) return;
    Scene* scene = canvas->GetNode()->GetScene();
    uint64_t version = scene ? scene->StructureVersion() : 0;
    // Structure is looked at only when the scene's version moved. Without a scene there is no
    // version to trust, so the tree is built at each refresh.
    if (!built_ || !scene || version != structureVersion_) {
        structureVersion_ = version;
        // Most changes of the scene happen elsewhere: the canvas's own stamp tells without a look.
        const uint64_t subtree = canvas->GetNode()->SubtreeStructure();
        // A matching stamp settles it cheaply. A different stamp still leads to a node-by-node
        // comparison, which can spare the rebuild.
        const bool same = built_ && scene && (subtree == subtreeStructure_ || TreeUnchanged());
        subtreeStructure_ = subtree;
        if (same) {
            // The frames remain valid, but the placements held by the UiRects carry the old
            // version. Control then goes on to the value checks below, since inputs may have
            // changed as well.
            StampStructureVersion();
        } else {
            Build();
            LayOut(0, static_cast<int>(items_.size()));
            built_ = true;
            return;
        }
    }
    CanvasValues now = CurrentCanvasValues();
    // The root frame depends on these values and all other frames derive from it, so one
    // difference lays out the whole array.
    if (now != canvasValues_) {
        LayOut(0, static_cast<int>(items_.size()));
        return;
    }
    for (int i = 0; i < static_cast<int>(items_.size());) {
        const Item& item = items_[i];
        if (InputsChanged(item)) {
            // Laying out a node covers its descendants, so the scan resumes behind them. If item 3
            // has end 7, items 3 to 6 are laid out and the loop continues at 7.
            LayOut(i, item.end);
            i = item.end;
        } else {
            // The children the group places are compared after it placed them.
            if (item.groupCount > 0) Arrange(item);
            ++i;
        }
    }
}

void CanvasLayout::Build() {
    items_.clear();
    groups_.clear();
    graphics_.clear();
    components_.clear();
    AddItem(*canvas_.Get()->GetNode(), -1);
}

int CanvasLayout::AddItem(Node& node, int parent) {
    int index = static_cast<int>(items_.size());
    Item item{};
    item.node = &node;
    item.rect = node.GetComponent<UiRect>();
    item.button = node.GetComponent<Button>();
    item.parent = parent;
    // Groups, graphics and components of all items share flat arrays. An item owns the slice that
    // starts at its first index and runs for its count, so the slice must be filled before the
    // recursion appends more.
    item.firstGroup = static_cast<uint32_t>(groups_.size());
    for (LayoutGroup* group : node.GetComponents<LayoutGroup>()) groups_.push_back(group);
    item.groupCount = static_cast<uint32_t>(groups_.size()) - item.firstGroup;
    item.firstGraphic = static_cast<uint32_t>(graphics_.size());
    for (UiGraphic* graphic : node.GetComponents<UiGraphic>()) graphics_.push_back(graphic);
    item.graphicCount = static_cast<uint32_t>(graphics_.size()) - item.firstGraphic;
    item.firstComponent = static_cast<uint32_t>(components_.size());
    item.componentCount = static_cast<uint32_t>(node.ComponentCount());
    for (size_t i = 0; i < node.ComponentCount(); ++i) {
        Component* component = node.ComponentAt(i);
        // The dynamic type is stored beside the address, because a new component of another type
        // may be allocated where a removed one was.
        components_.push_back({component, &typeid(*component)});
    }
    item.childCount = static_cast<uint32_t>(node.ChildCount());
    items_.push_back(item);
    for (size_t i = 0; i < node.ChildCount(); ++i) AddItem(*node.Child(i), index);
    // The end is known only once the children are in. Access goes through the index because the
    // recursion may have reallocated the array. For a root with children A and C, where A has
    // child B, the order is root, A, B, C with ends 4, 3, 3, 4.
    items_[index].end = static_cast<int>(items_.size());
    return index;
}

// The same nodes in the same order with the same components (a component of the same type at the
// same address reads the same), so the flattened tree still holds.
bool CanvasLayout::TreeUnchanged() const {
    // The stored node pointers may be stale here. The root is compared with the live node first,
    // and each child pointer is compared by its parent before the loop reaches and dereferences
    // it, so this order must be kept.
    if (items_.empty() || items_[0].node != canvas_.Get()->GetNode()) return false;
    for (size_t i = 0; i < items_.size(); ++i) {
        const Item& item = items_[i];
        const Node& node = *item.node;
        if (node.ChildCount() != item.childCount || node.ComponentCount() != item.componentCount) return false;
        for (uint32_t c = 0; c < item.componentCount; ++c) {
            const KnownComponent& known = components_[item.firstComponent + c];
            Component* component = node.ComponentAt(c);
            if (component != known.component || &typeid(*component) != known.type) return false;
        }
        // The first child directly follows its parent, and each further sibling starts where the
        // previous one's subtree ends.
        size_t child = i + 1;
        for (uint32_t c = 0; c < item.childCount; ++c) {
            if (child >= items_.size() || node.Child(c) != items_[child].node) return false;
            child = static_cast<size_t>(items_[child].end);
        }
    }
    return true;
}

CanvasLayout::CanvasValues CanvasLayout::CurrentCanvasValues() const {
    const Canvas& canvas = *canvas_.Get();
    return {static_cast<int>(canvas.renderMode), canvas.referenceResolution, canvas.matchWidthOrHeight, Screen::Size(),
            canvas.IsActiveAndEnabled()};
}

bool CanvasLayout::InputsChanged(const Item& item) const {
    const Node& node = *item.node;
    // Values are compared exactly, so a small change also triggers a layout. A node without a
    // UiRect has only these three inputs.
    if (node.ActiveSelf() != item.activeSelf || node.LocalScale() != item.scale || node.LocalRotation() != item.rotation)
        return true;
    if (!item.rect) return false;
    const UiRect& r = *item.rect;
    return RectValues{r.anchorMin, r.anchorMax, r.pivot, r.anchoredPosition, r.sizeDelta} != item.values;
}

// Items [first, end) in order; the parent of `first` is up to date.
void CanvasLayout::LayOut(int first, int end) {
    for (int i = first; i < end; ++i) {
        Item& item = items_[i];
        if (item.parent < 0)
            LayOutRoot(item);
        else
            LayOutChild(item, items_[item.parent].frame);
        // This has to come between the item's own frame, which the groups need, and its children,
        // which come later in the array and read the values the groups set.
        Arrange(item);
    }
}

void CanvasLayout::LayOutRoot(Item& item) {
    Canvas& canvas = *canvas_.Get();
    // Stored before Record runs, because Record takes the render mode from it.
    canvasValues_ = CurrentCanvasValues();
    Frame& frame = item.frame;
    frame.owner = item.button;
    frame.active = canvasValues_.active;
    if (canvas.renderMode == CanvasMode::ScreenSpace) {
        // A screen canvas starts at the origin in canvas units, and its scale turns those units
        // into pixels.
        frame.rect = {{0.0f, 0.0f}, canvas.SizeInUnits()};
        frame.toSurface = UiTransform2D::Scale(Vec2{canvas.ScaleFactor()});
    } else {
        Vec2 size = canvas.SizeInUnits();
        Vec2 pivot = item.rect ? item.rect->pivot : Vec2{0.5f};
        // A world canvas puts its pivot at the origin: 200 x 100 with pivot 0.5 spans -100 to 100
        // and -50 to 50.
        frame.rect = {-size * pivot, size * (Vec2{1.0f} - pivot)};
        frame.toSurface = UiTransform2D{};
    }
    Record(item);
}

void CanvasLayout::LayOutChild(Item& item, const Frame& parent) {
    // The defaults stand in for a missing UiRect: anchors 0 and 1 with no offsets, which gives the
    // child the parent's full size.
    RectValues v;
    if (const UiRect* rect = item.rect) v = {rect->anchorMin, rect->anchorMax, rect->pivot, rect->anchoredPosition, rect->sizeDelta};
    Vec2 anchorLow = parent.rect.PointAt(v.anchorMin);
    Vec2 anchorHigh = parent.rect.PointAt(v.anchorMax);
    // In a parent spanning -200 to 200, anchors 0 and 1 with sizeDelta -20 give a width of 380.
    // Both anchors at 0.5 with sizeDelta 100 give a width of 100.
    Vec2 size = anchorHigh - anchorLow + v.sizeDelta;
    Vec2 pivotPosition = anchorLow + (anchorHigh - anchorLow) * v.pivot + v.anchoredPosition;

    const Node& node = *item.node;
    Frame& frame = item.frame;
    frame.rect = {-size * v.pivot, size * (Vec2{1.0f} - v.pivot)};
    // Read from right to left: the node scales and rolls around its own pivot, moves to the
    // pivot's place in the parent, then follows the parent's transform.
    frame.toSurface = parent.toSurface * UiTransform2D::Translation(pivotPosition) *
                      LocalScaleAndRoll(node.LocalScale(), node.LocalRotation());
    frame.active = parent.active && node.ActiveSelf();
    // The nearest button at or above the node owns it, so graphics nested in a button belong to
    // that button.
    frame.owner = item.button ? item.button : parent.owner;
    Record(item);
}

// The rectangles stay under this canvas in the new structure.
void CanvasLayout::StampStructureVersion() {
    for (const Item& item : items_) {
        if (!item.rect) continue;
        UiRect::Placement placement = item.rect->LastPlacement();
        placement.structureVersion = structureVersion_;
        item.rect->SetPlacement(placement);
    }
}

// Keeps the inputs just used and hands the result to the node's UiRect.
void CanvasLayout::Record(Item& item) {
    const Node& node = *item.node;
    item.activeSelf = node.ActiveSelf();
    item.scale = node.LocalScale();
    item.rotation = node.LocalRotation();
    if (UiRect* rect = item.rect) {
        item.values = {rect->anchorMin, rect->anchorMax, rect->pivot, rect->anchoredPosition, rect->sizeDelta};
        // The flag passed on is true only for active nodes of a screen canvas.
        bool screen = canvasValues_.renderMode == static_cast<int>(CanvasMode::ScreenSpace);
        rect->SetPlacement({item.frame.rect, item.frame.toSurface, canvas_, item.frame.active && screen, structureVersion_});
    }
}

// The node's enabled layout groups place its children before they are laid out.
void CanvasLayout::Arrange(const Item& item) {
    for (uint32_t g = 0; g < item.groupCount; ++g) {
        LayoutGroup* group = groups_[item.firstGroup + g];
        if (group->Enabled()) group->Arrange(item.frame.rect);
    }
}

void CanvasLayout::AppendEntries(std::vector<Entry>& out) const {
    const Canvas* canvas = canvas_.Get();
    for (const Item& item : items_) {
        if (!item.frame.active) continue;
        for (uint32_t g = 0; g < item.graphicCount; ++g) {
            UiGraphic* graphic = graphics_[item.firstGraphic + g];
            if (graphic->Enabled())
                out.push_back({graphic, item.frame.owner, canvas, item.frame.rect, item.frame.toSurface, false});
        }
        // The count includes disabled graphics, so a button whose graphics are all disabled adds
        // no entry here.
        if (item.graphicCount == 0 && item.button)
            out.push_back({nullptr, item.frame.owner, canvas, item.frame.rect, item.frame.toSurface, true});
    }
}

}  // namespace engine
