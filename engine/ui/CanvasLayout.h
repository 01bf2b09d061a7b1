#pragma once
#include <cstdint>
#include <typeinfo>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/ui/UiBox.h"
#include "engine/ui/UiTransform2D.h"

namespace engine {

class Button;
class Canvas;
class Component;
class LayoutGroup;
class Node;
class UiGraphic;
class UiRect;

// The layout of one root canvas, kept between reads. The canvas's tree is flattened (nodes in
// depth-first child order with their UI components) and flattened again only when the tree's own
// nodes or components changed, not on every change elsewhere in the scene. Each node
// remembers the inputs its rectangle was computed from: its UiRect's values, its scale and roll,
// its active flag. A refresh compares those inputs and lays out again only the subtrees of the
// nodes whose inputs changed. Layout groups arrange their children again at every refresh (their
// own settings and the children's sizes drive the arrangement), and the children are compared
// after that.
class CanvasLayout {
public:
    // A drawable graphic or a bare button rectangle, as laid out.
    struct Entry {
        UiGraphic* graphic;
        Button* owner;
        const Canvas* canvas;
        UiBox rect;
        UiTransform2D toSurface;
        bool buttonArea;
    };

    explicit CanvasLayout(Canvas& canvas);

    Canvas* GetCanvas() const;
    // Brings every rectangle of the canvas up to date.
    void Refresh();
    // The active graphics (enabled ones) and bare button rectangles, in drawing order.
    void AppendEntries(std::vector<Entry>& out) const;

private:
    struct RectValues {
        Vec2 anchorMin{0.0f}, anchorMax{1.0f}, pivot{0.5f}, anchoredPosition{0.0f}, sizeDelta{0.0f};
        bool operator==(const RectValues&) const = default;
    };
    struct CanvasValues {
        int renderMode = -1;
        Vec2 referenceResolution{0.0f};
        float matchWidthOrHeight = 0.0f;
        Vec2 screen{0.0f};
        bool active = false;
        bool operator==(const CanvasValues&) const = default;
    };
    struct Frame {
        UiBox rect;
        UiTransform2D toSurface;
        Button* owner = nullptr;
        bool active = false;
    };
    struct Item {
        Node* node;
        UiRect* rect;
        Button* button;
        int parent;     // index of the parent item, -1 for the canvas's own node
        int end;        // one past the last item of this node's subtree
        uint32_t firstGroup, groupCount;
        uint32_t firstGraphic, graphicCount;
        uint32_t firstComponent, componentCount;
        uint32_t childCount;
        // Inputs of the last layout.
        RectValues values;
        Vec3 scale{1.0f};
        Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        bool activeSelf = true;
        Frame frame;
    };

    struct KnownComponent {
        Component* component;
        const std::type_info* type;
    };

    void Build();
    bool TreeUnchanged() const;
    void StampStructureVersion();
    int AddItem(Node& node, int parent);
    bool InputsChanged(const Item& item) const;
    void LayOut(int first, int end);
    void LayOutRoot(Item& item);
    void LayOutChild(Item& item, const Frame& parent);
    void Record(Item& item);
    void Arrange(const Item& item);
    CanvasValues CurrentCanvasValues() const;

    Ref<Canvas> canvas_;
    uint64_t structureVersion_ = 0;
    uint64_t subtreeStructure_ = 0;  // the canvas node's stamp when the tree was last checked
    bool built_ = false;
    CanvasValues canvasValues_;
    std::vector<Item> items_;
    std::vector<LayoutGroup*> groups_;
    std::vector<UiGraphic*> graphics_;
    std::vector<KnownComponent> components_;
};

}  // namespace engine
