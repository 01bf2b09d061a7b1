/*
 * Shows the result of a won level and the progress towards the next skin. Display works out the
 * coins earned, and Update rewrites the texts each frame, so the percentage follows the running
 * fill animation. "Next" saves the coins and goes on to the chest or home; the rewarded
 * advertisement leads to UnlockCharacter, which raises the stored progress, animates the fill and
 * then offers the "No thanks" button again as "Next".
 */
#include "game/menus/MenuWin.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Serialization.h"
#include "engine/tween/Tweening.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/flow/Game.h"
#include "game/framework/DataManager.h"
#include "game/framework/ResourcesManager.h"
#include "game/menus/CoinDisplay.h"
#include "game/menus/MenuChest.h"
#include "game/menus/MenuGame.h"
#include "game/menus/MenuText.h"
#include "game/menus/UnlockCelebration.h"
#include "game/player/Character.h"
#include "game/services/AdsManager.h"
#include "game/services/VDManager.h"

namespace kuji {

namespace {

void SetButtonText(engine::Button* button, const std::string& key) {
    // A button without a text child is fine, as MenuText::Show returns on a null label.
    if (button) MenuText::Show(button->GetNode()->GetComponentInChildren<engine::Text>(true), key);
}

void ShowButton(engine::Button* button, bool on) {
    if (button) button->GetNode()->SetActive(on);
}

}  // namespace

void MenuWin::Start() {
    if (menuClassicWin) menuClassicWin->SetActive(true);
    if (menuSkinWin) menuSkinWin->SetActive(false);
    if (bNext) bNext->AddListener([this] { OnNext(); }, this);
    if (bNoThanks) bNoThanks->AddListener([this] { OnNoThanks(); }, this);
    if (bReward) bReward->AddListener([this] { OnReward(); }, this);
}

void MenuWin::Display() {
    AMenu::Display();
    // The level's coins live on the in-game counter until "Next" saves them.
    _coinsEarned = 0;
    Game* current = game();
    DataManager* data = dataManager();
    // A counter at 130 with 100 coins stored gives 30 earned. The result is never below 0, and
    // stays 0 when a part is missing.
    if (current && data && current->menuGame && current->menuGame->coinDisplay)
        _coinsEarned = std::max(0, current->menuGame->coinDisplay->_nbCoins - data->GetCoins());
}

void MenuWin::Update() {
    // Rounding down keeps "100%" for a full image: 0.999 still reads "99%".
    if (tFill && iFill)
        tFill->SetText(std::to_string(static_cast<int>(std::floor(iFill->FillAmount() * 100.0f))) + "%");
    // The stored level has moved on to the next one already.
    if (tLevel)
        if (DataManager* data = dataManager()) tLevel->SetText(MenuText::Format("WIN_LEVEL", data->GetLevel() - 1));
    if (tCoins) tCoins->SetText(MenuText::Format("WIN_COINS", _coinsEarned));
}

void MenuWin::OnNext() {
    if (Game* current = game())
        if (current->menuGame && current->menuGame->coinDisplay) current->menuGame->coinDisplay->SaveCoins();
    vdManager()->adsManager->ShowInterstitial([] {
        Game* current = game();
        if (!current) return;
        int level = dataManager()->GetLevel();
        // The rate is tested first because a modulo by zero is undefined. With a rate of 5, level
        // 10 would open the chest and level 11 would go home.
        if (MenuChest::LVL_RATE > 0 && level % MenuChest::LVL_RATE == 0 && current->menuChest) {
            if (current->menuWin) current->menuWin->Hide();
            current->menuChest->Display();
        } else {
            current->setState(Game::States::Home);
        }
    });
}

void MenuWin::OnNoThanks() {
    _alreadyRewarded = false;
    // UnlockCharacter may have turned this label into "NEXT", so it is put back for the next win.
    SetButtonText(bNoThanks.Get(), "NO_THANKS");
    vdManager()->adsManager->ShowInterstitial([] {
        if (Game* current = game()) current->setState(Game::States::Home);
    });
}

void MenuWin::OnReward() {
    engine::Ref<MenuWin> self = this;
    vdManager()->adsManager->ShowRewarded([self](bool rewarded) {
        MenuWin* menu = self.Get();
        if (!rewarded || !menu) return;
        menu->_alreadyRewarded = true;
        // The step shrinks with the position k of the first locked skin in the catalogue.
        int k = 0;
        ResourcesManager* catalogue = resourcesManager();
        Character* locked = catalogue->GetCharacterFirstLock();
        for (size_t i = 0; i < catalogue->characters.size(); ++i)
            if (catalogue->characters[i].Get() == locked) k = static_cast<int>(i);
        // Position 0 gives 2 * (DEFAULT_ADD + 0.05), position 1 gives 2 * DEFAULT_ADD, and each
        // further position takes off another 0.1, down to a floor of 0.05.
        menu->UnlockCharacter(std::max(0.05f, 2.0f * (DEFAULT_ADD - 0.05f * static_cast<float>(k - 1))));
    });
}

// Both buttons are hidden first so that nothing can be tapped during the animation; each path
// below brings `bNoThanks` back.
void MenuWin::UnlockCharacter(float value) {
    Character* locked = resourcesManager()->GetCharacterFirstLock();
    ShowButton(bReward.Get(), false);
    ShowButton(bNoThanks.Get(), false);
    if (!locked) {  // every skin is unlocked already: nothing to fill
        SetButtonText(bNoThanks.Get(), "NEXT");
        ShowButton(bNoThanks.Get(), true);
        return;
    }
    if (iFillBack) iFillBack->SetSprite(locked->sprite);
    engine::Image* fill = iFill.Get();
    if (fill) {
        fill->SetSprite(locked->sprite);
        // The image starts from the stored progress, so this must come before AddCharacterUnlock
        // raises it; otherwise there would be nothing to animate.
        fill->SetFillAmount(dataManager()->GetCharacterUnlock());
    }
    dataManager()->AddCharacterUnlock(value);
    float target = dataManager()->GetCharacterUnlock();
    // The label is copied because `finish` normally runs when the animation ends, and the skin to
    // unlock must be the one shown now.
    std::string label = locked->label;
    engine::Ref<MenuWin> self = this;
    auto finish = [self, label] {
        MenuWin* menu = self.Get();
        if (!menu) return;
        // The skin is unlocked and chosen when the image is exactly full; a partial fill just
        // brings the button back.
        if (menu->iFill && menu->iFill->FillAmount() == 1.0f) {
            dataManager()->UnlockCharacter(label);
            dataManager()->SetCharacter(label);
            UnlockCelebration::Play(menu->iFill->GetNode());
        }
        SetButtonText(menu->bNoThanks.Get(), "NEXT");
        ShowButton(menu->bNoThanks.Get(), true);
    };
    // With no image there is no animation to wait for, so the button returns at once.
    if (!fill) {
        finish();
        return;
    }
    engine::tween::To(
        fill, [fill] { return fill->FillAmount(); }, [fill](const float& amount) { fill->SetFillAmount(amount); },
        target, 1.5f)
        .OnComplete(finish);
}

// The earned coins are not registered, since Display computes them on each showing.
KUJI_REGISTER_COMPONENT(MenuWin) {
    type.Base<AMenu>()
        .Field("menuClassicWin", &MenuWin::menuClassicWin)
        .Field("menuSkinWin", &MenuWin::menuSkinWin)
        .Field("bReward", &MenuWin::bReward)
        .Field("bNext", &MenuWin::bNext)
        .Field("bNoThanks", &MenuWin::bNoThanks)
        .Field("iFillBack", &MenuWin::iFillBack)
        .Field("iFill", &MenuWin::iFill)
        .Field("tFill", &MenuWin::tFill)
        .Field("tLevel", &MenuWin::tLevel)
        .Field("tCoins", &MenuWin::tCoins)
        .Operation("UnlockCharacter", &MenuWin::UnlockCharacter);
}

}  // namespace kuji
