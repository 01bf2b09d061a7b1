/*
 * Builds the list of skill rows and lets the player drag it when it is taller than its area.
 * Display calls Reset, which clears the old rows, returns the list to its top and creates rows
 * from the upgrade data. The drag gesture lives from Start to OnDestroy and feeds ScrollBy, which
 * clamps the offset and moves the list relative to the height noted in Awake.
 */
#include "game/menus/MenuUpgrade.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Serialization.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Input.h"
#include "engine/ui/LinearLayout.h"
#include "engine/ui/PanGesture.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"
#include "game/flow/Game.h"
#include "game/framework/DataManager.h"
#include "game/framework/ResourcesManager.h"
#include "game/menus/CoinDisplay.h"
#include "game/menus/MenuCodes.h"
#include "game/menus/MenuAds.h"
#include "game/menus/MenuHome.h"
#include "game/menus/UISkillUpgrade.h"
#include "game/player/UpgradesManager.h"

namespace kuji {

void MenuUpgrade::Awake() {
    AMenu::Awake();
    // The resting height is noted once, before any scrolling, so that each later position is
    // computed from it and offsets do not add up.
    if (engine::Node* list = content.Get())
        if (auto* rect = list->GetComponent<engine::UiRect>()) _contentBaseY = rect->anchoredPosition.y;
}

void MenuUpgrade::Start() {
    if (bCodes)
        bCodes->AddListener(
            [] {
                if (Game* current = game(); current && current->menuCodes) current->menuCodes->Display();
            },
            this);
    if (bBack) bBack->AddListener([this] { OnBack(); }, this);
    _drag = engine::Input::AddPanGesture(DRAG_THRESHOLD);
    _drag->AddListener([this](const engine::PanGesture& gesture) { OnDrag(gesture); }, this);
}

void MenuUpgrade::OnDestroy() {
    // The gesture is unregistered only while an engine still exists, since at shutdown it may
    // already be gone.
    if (_drag && engine::Engine::HasCurrent()) engine::Input::RemoveGesture(_drag);
    _drag.reset();
    AMenu::OnDestroy();
}

void MenuUpgrade::Display() {
    AMenu::Display();
    Reset();
}

void MenuUpgrade::ClearContent() {
    engine::Node* list = content.Get();
    if (!list) return;
    // Hidden at once so that the new rows take their place in this frame already.
    for (size_t i = 0; i < list->ChildCount(); ++i) {
        list->Child(i)->SetActive(false);
        engine::Destroy(list->Child(i));
    }
}

void MenuUpgrade::Reset() {
    ClearContent();
    // A new visit starts at the top, whatever the last one was scrolled to.
    _scroll = 0.0f;
    ApplyScroll();
    if (coinDisplay) coinDisplay->DisplayCoins();
    DataManager* data = dataManager();
    UpgradesManager* upgrades = upgradesManager();
    ResourcesManager* catalogue = resourcesManager();
    engine::Node* list = content.Get();
    engine::Node* rowTemplate = catalogue ? catalogue->GetPrefab("SkillUpgrader") : nullptr;
    // If anything needed is missing, the list simply stays empty.
    if (!data || !upgrades || !list || !rowTemplate) return;
    int level = data->GetLevel();
    for (size_t i = 0; i < upgrades->skillsDatas.size(); ++i) {
        // The first levels list only the skills of the first signs.
        if (level <= EARLY_LEVEL_MAX && static_cast<int>(i) >= EARLY_ROWS) break;
        engine::Node* copy = engine::Instantiate(*rowTemplate, list);
        auto* row = copy->GetComponent<UISkillUpgrade>();
        if (!row) continue;
        row->Setup(upgrades->skillsDatas[i].name);
        // The first, third, fifth row and so on lose their background, which stripes the list.
        if (i % 2 == 0 && row->iBg) row->iBg->SetEnabled(false);
    }
}

// Replaced rows can still be children while they wait to be destroyed, so hidden or dying ones are
// left out.
std::vector<UISkillUpgrade*> MenuUpgrade::Rows() const {
    std::vector<UISkillUpgrade*> rows;
    if (engine::Node* list = content.Get())
        for (size_t i = 0; i < list->ChildCount(); ++i)
            if (engine::Node* child = list->Child(i); child->ActiveSelf() && !child->IsDestroying())
                if (auto* row = child->GetComponent<UISkillUpgrade>()) rows.push_back(row);
    return rows;
}

void MenuUpgrade::OnBack() {
    engine::Ref<MenuUpgrade> self(this);
    MenuAds::Interstitial([self] {
        MenuUpgrade* screen = self.Get();
        if (!screen) return;
        screen->Hide();
        if (Game* current = game(); current && current->menuHome) current->menuHome->UpdateUpgradeBubble();
    });
}

// ---- dragging a long list ------------------------------------------------------------------

float MenuUpgrade::MaxScroll() const {
    // Adds up the heights of the visible rows, the gaps between them and the padding, and takes
    // off the list's own height. Ten rows of 100 with spacing 10, padding 20 above and below and a
    // height of 800 give 1000 + 90 + 40 - 800 = 330. A list that fits gives 0.
    engine::Node* list = content.Get();
    auto* rect = list ? list->GetComponent<engine::UiRect>() : nullptr;
    if (!rect) return 0.0f;
    float rows = 0.0f;
    int count = 0;
    for (size_t i = 0; i < list->ChildCount(); ++i) {
        engine::Node* child = list->Child(i);
        auto* childRect = child->GetComponent<engine::UiRect>();
        // Hidden children are skipped, so rows just cleared do not lengthen the list.
        if (!child->ActiveSelf() || !childRect) continue;
        rows += childRect->sizeDelta.y;
        ++count;
    }
    if (auto* layout = list->GetComponent<engine::VerticalLayout>()) {
        rows += layout->spacing * static_cast<float>(std::max(0, count - 1));
        rows += layout->padding.top + layout->padding.bottom;
    }
    return std::max(0.0f, rows - rect->Size().y);
}

void MenuUpgrade::ScrollBy(float units) {
    // MaxScroll is never negative, which std::clamp needs for its bounds. With a limit of 330, an
    // offset of 300 moved by 50 stops at 330.
    _scroll = std::clamp(_scroll + units, 0.0f, MaxScroll());
    ApplyScroll();
}

void MenuUpgrade::ApplyScroll() {
    engine::Node* list = content.Get();
    if (auto* rect = list ? list->GetComponent<engine::UiRect>() : nullptr)
        rect->anchoredPosition.y = _contentBaseY + _scroll;
}

void MenuUpgrade::OnDrag(const engine::PanGesture& gesture) {
    // The gesture stays registered while the screen is hidden, so visibility is checked here. A
    // list that fits ignores drags and leaves the press to its button.
    if (!GetNode()->ActiveInHierarchy() || MaxScroll() <= 0.0f) return;
    if (gesture.State() == engine::GestureState::Began) {
        // A drag is not a tap: the button it started on must not buy when it is let go.
        engine::Engine::Current().GetSystem<engine::UiSystem>().PointerCancel(gesture.PointerId());
        return;
    }
    if (gesture.State() != engine::GestureState::Changed) return;
    engine::Node* list = content.Get();
    auto* rect = list ? list->GetComponent<engine::UiRect>() : nullptr;
    engine::Canvas* canvas = rect ? rect->LastPlacement().canvas.Get() : nullptr;
    float pixelsPerUnit = canvas ? canvas->ScaleFactor() : 1.0f;
    // The drag is measured in pixels and the offset in canvas units: 30 pixels at a scale of 2
    // move the list by 15. The test avoids dividing by zero.
    if (pixelsPerUnit > 0.0f) ScrollBy(gesture.Delta().y / pixelsPerUnit);
}

// The scroll offset and resting height are not registered; Reset and Awake set them.
KUJI_REGISTER_COMPONENT(MenuUpgrade) {
    type.Base<AMenu>()
        .Field("bBack", &MenuUpgrade::bBack)
        .Field("coinDisplay", &MenuUpgrade::coinDisplay)
        .Field("content", &MenuUpgrade::content)
        .Field("bCodes", &MenuUpgrade::bCodes)
        .Operation("Reset", &MenuUpgrade::Reset)
        .Operation("ClearContent", &MenuUpgrade::ClearContent);
}

}  // namespace kuji
