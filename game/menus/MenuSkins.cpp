/*
 * Fills a grid with one tile per skin of the catalogue and handles the random unlock, the refused
 * purchase and the way back. Start takes the tile template out of the grid, sizes the grid and
 * builds the tiles once; Display then refreshes just the unlock button and the message. The tiles
 * do their own buying and call NotEnoughCoins here when the stored coins fall short. Unlocks and
 * choices go to the stored data, which the tiles read back by themselves.
 */
#include "game/menus/MenuSkins.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Serialization.h"
#include "engine/tween/Tweening.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "game/flow/Game.h"
#include "game/framework/DataManager.h"
#include "game/framework/ResourcesManager.h"
#include "game/menus/CoinDisplay.h"
#include "game/menus/MenuAds.h"
#include "game/menus/MenuHome.h"
#include "game/menus/MenuSkinsButton.h"
#include "game/menus/UnlockCelebration.h"
#include "game/player/Character.h"
#include "game/player/Player.h"
#include "game/services/SoundManager.h"
#include "game/services/VDManager.h"
#include "game/services/VibrationManager.h"

namespace kuji {

void MenuSkins::Start() {
    // The template's parent becomes the grid, replacing any `_tGrid` set before. It has to be read
    // before the template moves under the screen; the move keeps the hidden template from taking a
    // cell or being listed by GetMenuSkinsButtons.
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
    // A message left over from an earlier visit must not greet the player.
    if (iNotEnough) iNotEnough->SetActive(false);
}

void MenuSkins::NotEnoughCoins(MenuSkinsButton* tile) {
    if (engine::Node* message = iNotEnough.Get()) {
        message->SetActive(true);
        // Each refusal shows the message for the whole time again: only the latest hides it.
        int shows = ++_notEnoughShows;
        engine::Ref<MenuSkins> self(this);
        // The delayed call holds a Ref and looks the screen up again, as the screen may be gone by
        // then. Two refusals one second apart give shows 1 and 2: the first callback finds the
        // counter at 2 and leaves the message up, the second hides it.
        InvokeCallback(MESSAGE_TIME, [self, shows] {
            MenuSkins* screen = self.Get();
            if (screen && screen->_notEnoughShows == shows && screen->iNotEnough) screen->iNotEnough->SetActive(false);
        });
    }
    if (tile) {
        engine::Node* node = tile->GetNode();
        // The previous punch is killed first, so that quick repeated taps do not stack rotations
        // on the tile.
        engine::tween::Kill(node, true);
        engine::tween::PunchRotation(node, {0.0f, 0.0f, 7.0f}, 0.35f, 8, 0.6f);
    }
    if (Vandrel::GameUtils::VDManager* services = vdManager()) {
        if (services->soundManager) services->soundManager->PlayEffect(NO_COINS_SOUND, 1.0f, "", 0.03f);
        if (services->vibrationManager) services->vibrationManager->LightImpact(0.03f, "");
    }
    if (coinDisplay)
        if (engine::Text* count = coinDisplay->tCoin.Get()) {
            engine::tween::Kill(count->GetNode(), true);
            engine::tween::PunchScale(count->GetNode(), {0.25f, 0.25f, 0.0f}, 0.35f, 6, 0.5f);
        }
}

void MenuSkins::SizeGrid(int skins) {
    engine::Node* grid = _tGrid.Get();
    auto* rect = grid ? grid->GetComponent<engine::UiRect>() : nullptr;
    if (!rect) return;
    // The division is done in float and rounded up so that an odd last skin gets a row: 7 skins
    // give 4 rows and a height of 1420, 8 skins give the same.
    float height = std::ceil(static_cast<float>(skins) / 2.0f) * ROW_HEIGHT;
    rect->sizeDelta = {rect->sizeDelta.x, height};
    // Moving the grid by half its height keeps its top edge in place if its pivot is centred: a
    // height of 1420 gives y = -710.
    rect->anchoredPosition = {rect->anchoredPosition.x, -height / 2.0f};
}

void MenuSkins::BuildTiles() {
    engine::Node* grid = _tGrid.Get();
    MenuSkinsButton* tile = pfButton.Get();
    ResourcesManager* catalogue = resourcesManager();
    if (!grid || !tile || !catalogue) return;
    for (const engine::Ref<Character>& character : catalogue->characters) {
        engine::Node* copy = engine::Instantiate(*tile->GetNode(), grid);
        // The copy is made from a template that Start has switched off, so it is switched on here.
        copy->SetActive(true);
        if (auto* button = copy->GetComponent<MenuSkinsButton>()) button->SetCharacter(character.Get());
    }
}

// Reads the grid's children afresh on each call, skipping those without a tile component; the list
// is empty without a grid.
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
    // The advertisement can outlast the screen, hence the Ref. Hiding waits for the callback, and
    // the home badge is refreshed because coins may have been spent here.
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
        // With no locked skin left this is null, and just the button is refreshed.
        if (Character* skin = catalogue->GetCharacterRandomLock()) {
            data->UnlockCharacter(skin->label);
            // The skin is unlocked and chosen in the stored data before the player's character is
            // set up again.
            data->SetCharacter(skin->label);
            if (Player* rig = player()) rig->InitCharacter();
            for (MenuSkinsButton* tile : screen->GetMenuSkinsButtons())
                if (tile->GetCharacter() == skin) UnlockCelebration::Play(tile->GetNode());
        }
        // This may have been the last locked skin, so the button is checked again.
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
        .Field("iNotEnough", &MenuSkins::iNotEnough)
        .Operation("DisplayMoneySkins", &MenuSkins::DisplayMoneySkins)
        .Operation("UpdateBtUnlock", &MenuSkins::UpdateBtUnlock);
}

}  // namespace kuji
