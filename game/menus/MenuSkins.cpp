#include "game/menus/MenuSkins.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Serialization.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiRect.h"
#include "game/flow/Game.h"
#include "game/framework/DataManager.h"
#include "game/framework/ResourcesManager.h"
#include "game/menus/CoinDisplay.h"
#include "game/menus/MenuAds.h"
#include "game/menus/MenuHome.h"
#include "game/menus/MenuSkinsButton.h"
#include "game/player/Character.h"
#include "game/player/Player.h"

namespace kuji {

void MenuSkins::Start() {
    if (MenuSkinsButton* tile = pfButton.Get()) {
        engine::Node* templateNode = tile->GetNode();
        _tGrid = templateNode->Parent();
        templateNode->SetParent(GetNode(), false);
        templateNode->SetActive(false);
    }
    if (bBack) bBack->AddListener([this] { OnBack(); }, this);
    if (bUnlock) bUnlock->AddListener([this] { OnUnlock(); }, this);
    ResourcesManager* catalogue = resourcesManager();
    SizeGrid(catalogue ? static_cast<int>(catalogue->characters.size()) : 0);
    BuildTiles();
}

void MenuSkins::Display() {
    AMenu::Display();
    UpdateBtUnlock();
}

void MenuSkins::SizeGrid(int skins) {
    engine::Node* grid = _tGrid.Get();
    auto* rect = grid ? grid->GetComponent<engine::UiRect>() : nullptr;
    if (!rect) return;
    float height = std::ceil(static_cast<float>(skins) / 2.0f) * kRowHeight;
    rect->sizeDelta = {rect->sizeDelta.x, height};
    rect->anchoredPosition = {rect->anchoredPosition.x, -height / 2.0f};
}

void MenuSkins::BuildTiles() {
    engine::Node* grid = _tGrid.Get();
    MenuSkinsButton* tile = pfButton.Get();
    ResourcesManager* catalogue = resourcesManager();
    if (!grid || !tile || !catalogue) return;
    for (const engine::Ref<Character>& character : catalogue->characters) {
        engine::Node* copy = engine::Instantiate(*tile->GetNode(), grid);
        copy->SetActive(true);
        if (auto* button = copy->GetComponent<MenuSkinsButton>()) button->SetCharacter(character.Get());
    }
}

std::vector<MenuSkinsButton*> MenuSkins::GetMenuSkinsButtons() const {
    std::vector<MenuSkinsButton*> tiles;
    if (engine::Node* grid = _tGrid.Get())
        for (size_t i = 0; i < grid->ChildCount(); ++i)
            if (auto* tile = grid->Child(i)->GetComponent<MenuSkinsButton>()) tiles.push_back(tile);
    return tiles;
}

void MenuSkins::DisplayMoneySkins() {
    if (coinDisplay) coinDisplay->DisplayCoins();
}

void MenuSkins::UpdateBtUnlock() {
    ResourcesManager* catalogue = resourcesManager();
    if (bUnlock) bUnlock->SetInteractable(catalogue && catalogue->GetCharacterFirstLock() != nullptr);
}

void MenuSkins::OnBack() {
    engine::Ref<MenuSkins> self(this);
    MenuAds::Interstitial([self] {
        MenuSkins* screen = self.Get();
        if (!screen) return;
        screen->Hide();
        if (Game* current = game(); current && current->menuHome) current->menuHome->UpdateUpgradeBubble();
    });
}

void MenuSkins::OnUnlock() {
    engine::Ref<MenuSkins> self(this);
    MenuAds::Rewarded([self](bool rewarded) {
        MenuSkins* screen = self.Get();
        ResourcesManager* catalogue = resourcesManager();
        DataManager* data = dataManager();
        if (!rewarded || !screen || !catalogue || !data) return;
        if (Character* skin = catalogue->GetCharacterRandomLock()) {
            data->UnlockCharacter(skin->label);
            data->SetCharacter(skin->label);
            if (Player* rig = player()) rig->InitCharacter();
        }
        screen->UpdateBtUnlock();
    });
}

KUJI_REGISTER_COMPONENT(MenuSkins) {
    type.Base<AMenu>()
        .Field("bBack", &MenuSkins::bBack)
        .Field("bUnlock", &MenuSkins::bUnlock)
        .Field("pfButton", &MenuSkins::pfButton)
        .Field("coinDisplay", &MenuSkins::coinDisplay)
        .Field("money", &MenuSkins::money)
        .Field("_tGrid", &MenuSkins::_tGrid)
        .Operation("DisplayMoneySkins", &MenuSkins::DisplayMoneySkins)
        .Operation("UpdateBtUnlock", &MenuSkins::UpdateBtUnlock);
}

}  // namespace kuji
