/*
 * Keeps the enabled canvases and one layout for each root canvas in use, and answers drawing and
 * pointer queries from them. Canvases report themselves when enabled or disabled, and RootCanvases
 * turns those reports into a cached list in tree order. A layout is refreshed before its entries
 * are read. BuildDrawList walks the entries forwards and Raycast walks them backwards, so what is
 * drawn last is hit first. Presses are kept per pointer id and become a click when the release
 * finds the same button.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiGraphic.h"
#include "engine/ui/UiRect.h"

namespace engine {

namespace {

Color Multiply(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace

UiSystem* UiSystem::Of(const Component& component) {
    Node* node = component.GetNode();
    Scene* scene = node ? node->GetScene() : nullptr;
    Engine* engine = scene ? scene->GetEngine() : nullptr;
    return engine ? &engine->GetSystem<UiSystem>() : nullptr;
}

void UiSystem::CanvasEnabled(Canvas& canvas) {
    for (const Ref<Canvas>& known : enabledCanvases_)
        if (known.Get() == &canvas) return;
    enabledCanvases_.emplace_back(&canvas);
    enabledChanged_ = true;
}

void UiSystem::CanvasDisabled(Canvas& canvas) {
    // References to canvases that no longer exist are swept out in the same pass.
    std::erase_if(enabledCanvases_, [&canvas](const Ref<Canvas>& known) {
        Canvas* live = known.Get();
        return !live || live == &canvas;
    });
    enabledChanged_ = true;
}

// The sorted list is rebuilt only after a canvas was enabled or disabled or the scene's structure
// version moved. Layouts of destroyed canvases are dropped at the same time.
std::vector<Canvas*> UiSystem::RootCanvases() {
    Scene& scene = engine_.GetScene();
    if (enabledChanged_ || canvasesVersion_ != scene.StructureVersion()) {
        enabledChanged_ = false;
        canvasesVersion_ = scene.StructureVersion();
        canvases_.clear();
        DropDeadLayouts();
        std::vector<Canvas*> roots;
        for (const Ref<Canvas>& ref : enabledCanvases_)
            if (Canvas* canvas = ref.Get(); canvas && canvas->GetNode()->GetScene() == &scene && canvas->IsRootCanvas())
                roots.push_back(canvas);
        std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
            return a->GetNode()->PrecedesInTree(*b->GetNode());
        });
        for (Canvas* canvas : roots) canvases_.emplace_back(canvas);
    }
    // Activity is checked on each call instead of being cached, and the pointers returned are
    // resolved afresh from the references.
    std::vector<Canvas*> live;
    for (const Ref<Canvas>& ref : canvases_)
        if (Canvas* canvas = ref.Get(); canvas && canvas->IsActiveAndEnabled()) live.push_back(canvas);
    return live;
}

std::vector<Canvas*> UiSystem::ScreenCanvases() {
    std::vector<Canvas*> screen;
    for (Canvas* canvas : RootCanvases())
        if (canvas->renderMode == CanvasMode::ScreenSpace) screen.push_back(canvas);
    // The sort must be stable to keep tree order among equals: canvases A, B, C with sortOrder 1,
    // 0, 1 come out as B, A, C.
    std::stable_sort(screen.begin(), screen.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    return screen;
}

void UiSystem::Layout() {
    for (Canvas* canvas : RootCanvases()) LayoutOf(*canvas).Refresh();
}

// The returned reference stays valid when layouts_ grows, because the vector holds pointers to the
// layouts; it ends when DropDeadLayouts removes that layout.
CanvasLayout& UiSystem::LayoutOf(Canvas& canvas) {
    for (const auto& layout : layouts_)
        if (layout->GetCanvas() == &canvas) return *layout;
    layouts_.push_back(std::make_unique<CanvasLayout>(canvas));
    return *layouts_.back();
}

void UiSystem::DropDeadLayouts() {
    std::erase_if(layouts_, [](const std::unique_ptr<CanvasLayout>& layout) { return !layout->GetCanvas(); });
}

void UiSystem::LayoutCanvasOf(Node& node) {
    Canvas* root = nullptr;
    // The walk goes on to the top, so the outermost canvas wins and a nested canvas is laid out as
    // part of its root.
    for (Node* up = &node; up; up = up->Parent())
        if (Canvas* canvas = up->GetComponent<Canvas>()) root = canvas;
    if (root) {
        LayoutOf(*root).Refresh();
    } else if (UiRect* rect = node.GetComponent<UiRect>()) {
        // A node under no canvas gets an empty placement stamped with the current structure
        // version. LayoutRect then returns early for it until the structure changes, instead of
        // climbing the tree on each query.
        UiRect::Placement none;
        none.structureVersion = node.GetScene() ? node.GetScene()->StructureVersion() : 0;
        rect->SetPlacement(none);
    }
}

void UiSystem::LayoutRect(UiRect& rect) {
    // While the scene's structure stays, the rectangle stays under the canvas it was laid out in.
    const UiRect::Placement& last = rect.LastPlacement();
    Scene* scene = rect.GetNode()->GetScene();
    if (scene && last.structureVersion == scene->StructureVersion()) {
        if (Canvas* canvas = last.canvas.Get()) LayoutOf(*canvas).Refresh();
        return;
    }
    LayoutCanvasOf(*rect.GetNode());
}

void UiSystem::CollectScreenEntries() {
    entries_.clear();
    for (Canvas* canvas : ScreenCanvases()) {
        CanvasLayout& layout = LayoutOf(*canvas);
        layout.Refresh();
        layout.AppendEntries(entries_);
    }
}

void UiSystem::BuildDrawList(UiDrawList& out) {
    out.Clear();
    // Turns one entry into a draw item; world is null for screen canvases. Entries with no
    // graphic, such as bare button areas, draw nothing.
    auto emit = [](const Entry& entry, std::vector<UiDrawItem>& list, const Mat4* world) {
        if (!entry.graphic) return;
        UiDrawItem item;
        item.image = dynamic_cast<const Image*>(entry.graphic);
        item.text = dynamic_cast<const Text*>(entry.graphic);
        if (!item.image && !item.text) return;
        item.canvas = entry.canvas;
        item.color = entry.graphic->color;
        // Only the graphic a button names as its target takes the tint; other graphics owned by
        // that button, such as a label, keep their own colour.
        if (entry.owner && entry.owner->TargetGraphic() == entry.graphic)
            item.color = Multiply(item.color, entry.owner->TintColor());
        const UiBox& r = entry.rect;
        Vec2 local[4] = {r.min, {r.max.x, r.min.y}, r.max, {r.min.x, r.max.y}};
        for (int i = 0; i < 4; ++i) {
            item.screenCorners[i] = entry.toSurface.Apply(local[i]);
            // For a world canvas, toSurface ends in canvas units, so the corners lie on the canvas
            // plane at z 0 and the node's matrix carries them into the world.
            if (world) item.worldCorners[i] = Vec3(*world * Vec4(item.screenCorners[i], 0.0f, 1.0f));
        }
        item.worldSpace = world != nullptr;
        // The determinant is the area scale, so its root is the mean length scale: scales of 2 and
        // 8 give 16, hence 4. The absolute value covers mirrored nodes.
        item.unitScale = std::sqrt(std::abs(entry.toSurface.Determinant()));
        if (world) {
            float scale = glm::length(Vec3((*world)[0]));
            item.unitScale *= scale;
        }
        list.push_back(item);
    };

    CollectScreenEntries();
    for (const Entry& entry : entries_) emit(entry, out.screen, nullptr);

    std::vector<Entry> worldEntries;
    for (Canvas* canvas : RootCanvases()) {
        if (canvas->renderMode != CanvasMode::WorldSpace) continue;
        worldEntries.clear();
        CanvasLayout& layout = LayoutOf(*canvas);
        layout.Refresh();
        layout.AppendEntries(worldEntries);
        const Mat4& toWorld = canvas->GetNode()->LocalToWorld();
        for (const Entry& entry : worldEntries) emit(entry, out.world, &toWorld);
    }
}

UiSystem::Hit UiSystem::Raycast(const Vec2& screen) {
    CollectScreenEntries();
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
        const Entry& entry = *it;
        // buttonArea is tested first because a button's bare rectangle has no graphic to read.
        if (!entry.buttonArea && !entry.graphic->raycastTarget) continue;
        Vec2 local;
        if (!entry.toSurface.InverseApply(screen, local) || !entry.rect.Contains(local)) continue;
        // The first match ends the search even when it has no button, which is how a panel blocks
        // what lies beneath it.
        return {entry.graphic, entry.owner, true};
    }
    return {};
}

Button* UiSystem::ButtonAt(const Vec2& screen) {
    Hit hit = Raycast(screen);
    // A button that cannot be clicked gives null here; the search does not go on to the one below
    // it.
    return hit.button && hit.button->CanBeClicked() ? hit.button : nullptr;
}

bool UiSystem::WouldClick(Button& button) {
    UiRect* rect = button.GetComponent<UiRect>();
    if (!rect || !button.CanBeClicked()) return false;
    Vec2 corners[4];
    // The corners themselves are not used. The call tells whether the button is on screen, since
    // ScreenCenter returns (0, 0) when it is not, and that point could hit something else.
    if (!rect->ScreenCorners(corners)) return false;
    return ButtonAt(rect->ScreenCenter()) == &button;
}

void UiSystem::PointerDown(int pointerId, const Vec2& screen) {
    // A second press with the same id first releases the earlier one, so each AddPress keeps its
    // matching RemovePress.
    PointerCancel(pointerId);
    Button* button = ButtonAt(screen);
    if (!button || !button->ShownBefore(Time::FrameCount())) return;
    button->AddPress();
    pressed_[pointerId] = Ref<Button>(button);
}

void UiSystem::PointerUp(int pointerId, const Vec2& screen) {
    auto it = pressed_.find(pointerId);
    if (it == pressed_.end()) return;
    // The press leaves the map before Click runs, so code run by the click finds no stale entry
    // for this pointer.
    Ref<Button> pressed = it->second;
    pressed_.erase(it);
    Button* button = pressed.Get();
    if (!button) return;
    button->RemovePress();
    // The button is looked up again at the release point, so sliding off it, or its being disabled
    // meanwhile, ends the press without a click.
    if (ButtonAt(screen) == button) button->Click();
}

void UiSystem::PointerCancel(int pointerId) {
    auto it = pressed_.find(pointerId);
    if (it == pressed_.end()) return;
    if (Button* button = it->second.Get()) button->RemovePress();
    pressed_.erase(it);
}

Button* UiSystem::PressedButton(int pointerId) const {
    auto it = pressed_.find(pointerId);
    return it == pressed_.end() ? nullptr : it->second.Get();
}

}  // namespace engine
