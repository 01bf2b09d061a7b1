/*
 * Shows one skin and carries out its selection or purchase. SetCharacter binds the tile to a skin,
 * and Refresh then derives the price tag and the tint from the stored data, so a change made by
 * another tile or by the random unlock shows without any message between them. Taps lead to Select
 * or Payment, which write the stored data.
 */
#include "game/menus/MenuSkinsButton.h"

#include "engine/core/Serialization.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/flow/Game.h"
#include "game/framework/DataManager.h"
#include "game/framework/ResourcesManager.h"
#include "game/menus/CoinDisplay.h"
#include "game/menus/MenuSkins.h"
#include "game/menus/UnlockCelebration.h"
#include "game/player/Character.h"
#include "game/player/Player.h"

namespace kuji {

// A null skin leaves the icon and price text as they were, and Refresh then does nothing.
void MenuSkinsButton::SetCharacter(Character* c) {
    if (iCost) _tPrice = iCost->GetNode()->GetComponentInChildren<engine::Text>(true);
    _character = c;
    if (iIcon && c) iIcon->SetSprite(c->sprite);
    if (iCost) iCost->GetNode()->SetActive(true);
    if (iLock) iLock->GetNode()->SetActive(false);
    if (_tPrice && c) _tPrice->SetText(std::to_string(c->cost));
    // Hides the price tag of an unlocked skin at once instead of waiting for the next Update.
    Refresh();
}

Character* MenuSkinsButton::GetCharacter() const { return _character.Get(); }

void MenuSkinsButton::Start() {
    // The whole tile answers: it selects an unlocked skin and buys a locked one.
    if (bt) bt->AddListener([this] { OnTile(); }, this);
    if (iCost)
        iCost->AddListener(
            [this] {
                if (Character* c = _character.Get()) Payment(c->label);
            },
            this);
}

void MenuSkinsButton::Update() { Refresh(); }

void MenuSkinsButton::Refresh() {
    Character* c = _character.Get();
    DataManager* data = dataManager();
    if (!c || !data) return;
    bool unlocked = data->IsUnlockCharacter(c->label);
    if (iLock) iLock->GetNode()->SetActive(false);
    if (iCost) iCost->GetNode()->SetActive(!unlocked);
    if (unlocked && iButton) {
        // The skin in use: the catalogue falls back to the first one for a label it no longer has.
        Character* chosen = resourcesManager() ? resourcesManager()->GetCharacter() : nullptr;
        // Skins are compared by label; without a catalogue answer the stored label decides. A
        // locked tile never gets here and keeps its background colour.
        bool selected = chosen ? chosen->label == c->label : data->GetCharacter() == c->label;
        iButton->SetColor(selected ? colorActive : engine::Color::white);
    }
}

void MenuSkinsButton::OnTile() {
    Character* c = _character.Get();
    DataManager* data = dataManager();
    if (!c || !data) return;
    if (data->IsUnlockCharacter(c->label)) Select();
    else Payment(c->label);
}

void MenuSkinsButton::Select() {
    Character* c = _character.Get();
    if (!c) return;
    // The choice is stored before the game is reset, so that the reset can find it.
    if (DataManager* data = dataManager()) data->SetCharacter(c->label);
    if (Game* current = game()) current->Reset();
}

// The price comes from the tile's own skin while `label` names what is unlocked, so callers must
// pass that skin's label, as both taps do.
void MenuSkinsButton::Payment(const std::string& label) {
    Character* c = _character.Get();
    DataManager* data = dataManager();
    if (!c || !data) return;
    if (data->IsUnlockCharacter(label)) return;  // bought already: nothing to pay for
    MenuSkins* screen = GetNode()->GetComponentInParent<MenuSkins>();
    int coins = data->GetCoins();
    // Having exactly the price is enough: 300 coins buy a skin costing 300 and leave 0, while 299
    // are refused with nothing changed.
    if (coins < c->cost) {
        if (screen) screen->NotEnoughCoins(this);
        return;
    }
    // The new total is stored before the counter is told to display it.
    data->SetCoins(coins - c->cost);
    if (screen && screen->coinDisplay) screen->coinDisplay->DisplayCoins();
    data->UnlockCharacter(label);
    data->SetCharacter(label);
    if (Player* rig = player()) rig->InitCharacter();
    if (iCost) iCost->GetNode()->SetActive(false);
    UnlockCelebration::Play(GetNode());
}

// `_tPrice` and `_character` are not registered, as SetCharacter fills them at run time.
KUJI_REGISTER_COMPONENT(MenuSkinsButton) {
    type.Base<AMenu>()
        .Field("bt", &MenuSkinsButton::bt)
        .Field("iCost", &MenuSkinsButton::iCost)
        .Field("iButton", &MenuSkinsButton::iButton)
        .Field("iIcon", &MenuSkinsButton::iIcon)
        .Field("iLock", &MenuSkinsButton::iLock)
        .Field("colorActive", &MenuSkinsButton::colorActive)
        .Operation("Payment", &MenuSkinsButton::Payment);
}

}  // namespace kuji
