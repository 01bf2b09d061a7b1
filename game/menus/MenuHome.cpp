/*
 * Runs the home screen and its ways out. Init chooses between showing the play button at once and
 * putting the bonus offer in front of it, while Display refreshes the upgrade badge and the
 * cross-promotion box. Play, skins and upgrades go through an interstitial, and the move happens
 * in its callback, which looks the game up again instead of holding on to this menu; settings open
 * directly.
 */
#include "game/menus/MenuHome.h"

#include "engine/core/Serialization.h"
#include "engine/tween/Tweening.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/bonuses/BonusManager.h"
#include "game/bonuses/Bonuses.h"
#include "game/flow/Game.h"
#include "game/framework/DataManager.h"
#include "game/menus/CoinDisplay.h"
#include "game/menus/MenuCodes.h"
#include "game/menus/MenuSkins.h"
#include "game/menus/MenuUpgrade.h"
#include "game/player/UpgradesManager.h"
#include "game/services/Ads.h"
#include "game/services/AdsManager.h"
#include "game/services/NoInternetManager.h"
#include "game/services/SettingManager.h"
#include "game/services/SoundManager.h"
#include "game/services/VDManager.h"

namespace kuji {

using Vandrel::GameUtils::BaseManager;

void MenuHome::Display() {
    AMenu::Display();
    UpdateUpgradeBubble();
    if (auto* box = BaseManager::CROSSPROMO()) box->Show();
}

void MenuHome::Hide() {
    AMenu::Hide();
    if (auto* box = BaseManager::CROSSPROMO()) box->Hide();
}

// The bonus offer on every home entry: on the first level, or while a taken bonus is carried
// over, the play button shows straight away; otherwise the panel offers two bonuses.
void MenuHome::Init() {
    if (bUpgrade) bUpgrade->GetNode()->SetActive(true);
    // New signs bring new codes: they are shown once, over the home screen.
    if (Game* current = game(); current && current->menuCodes) current->menuCodes->ShowIfNew();
    Bonuses* panel = bonuses.Get();
    if (!panel) {
        if (bPlay) bPlay->GetNode()->SetActive(true);
        return;
    }
    // Comes before the decision, so that carried-over bonuses and a new offer both start from a
    // reset panel.
    panel->Reset();
    using Bonus = BonusManager::Bonus;
    Bonus first = Bonus::None;
    Bonus second = Bonus::None;
    DataManager* data = dataManager();
    Game* current = game();
    BonusManager* registry = current ? current->bonusManager.Get() : nullptr;
    bool firstLevel = data && data->GetLevel() == DataManager::DEFAULT_LEVEL;
    // On the first level the right-hand side is not evaluated, so HasBonus is not called and both
    // bonuses stay None.
    if (firstLevel || (_bonusAgainCounter <= 0 && registry && registry->HasBonus(first, second))) {
        // Lets carried-over bonuses skip the offer only once. With a bonus held and the counter at
        // 0, this entry raises it to 1 and shows the play button; the next entry past the first
        // level finds 1, makes the offer and sets it back to 0.
        ++_bonusAgainCounter;
        panel->ActivateLastBonus(first);
        panel->ActivateLastBonus(second);
        panel->GetNode()->SetActive(false);
        if (bPlay) bPlay->GetNode()->SetActive(true);
        return;
    }
    // The offer stands between the player and the level: its own play button (once a bonus is
    // taken) or "no thanks" starts it.
    if (bPlay) bPlay->GetNode()->SetActive(false);
    panel->GetNode()->SetActive(true);
    _bonusAgainCounter = 0;
    panel->Activate();
}

// Counts the skills whose next level the player can pay for, each compared with the full purse.
// With 100 coins and two upgrades at 100 the badge says 2, although only one can be bought.
// Without the save or the upgrades the badge stays as it was.
void MenuHome::UpdateUpgradeBubble() {
    DataManager* data = dataManager();
    UpgradesManager* upgrades = upgradesManager();
    if (!data || !upgrades) return;
    int coins = data->GetCoins();
    int affordable = 0;
    for (const SkillsDictionary& entry : upgrades->skillsDatas) {
        int next = data->GetSkillLevel(entry.name) + 1;
        const auto& prices = entry.element.prices;
        // prices is indexed by the level to be reached: at level 1 with three prices, prices[2] is
        // compared; at level 2 the index 3 is past the end and the skill is left out as complete.
        if (next < static_cast<int>(prices.size()) && coins >= prices[next]) ++affordable;
    }
    if (iBubble) iBubble->GetNode()->SetActive(affordable > 0);
    if (tBubble) tBubble->SetText(std::to_string(affordable));
}

void MenuHome::Start() {
    if (bPlay) bPlay->AddListener([this] { OnPlay(); }, this);
    if (bSetting) bSetting->AddListener([this] { OnSetting(); }, this);
    if (bSkins) bSkins->AddListener([this] { OnSkins(); }, this);
    if (bUpgrade) bUpgrade->AddListener([this] { OnUpgrade(); }, this);
    // The pulse is set up once here; UpdateUpgradeBubble merely switches the badge's node on and
    // off.
    if (engine::Image* badge = iBubble.Get())
        engine::tween::Scale(badge->GetNode(), 1.1f, 0.5f)
            .SetEase(engine::tween::Ease::OutElastic)
            .SetLoops(-1, engine::tween::LoopType::Yoyo);
}

void MenuHome::Update() {
    // Refreshed on each frame, so a change in coins shows up without the code that made it having
    // to tell this menu.
    if (coinDisplay) coinDisplay->DisplayCoins();
}

void MenuHome::LateUpdate() {
    if (auto* services = vdManager())
        if (services->noInternetManager) services->noInternetManager->CheckInternet();
}

void MenuHome::OnPlay() {
    // The level starts and the sound plays only when the service calls back, so neither happens at
    // the moment of the tap if an advertisement comes first.
    vdManager()->adsManager->ShowInterstitial([] {
        if (Game* current = game()) current->setState(Game::States::Playing);
        if (auto* services = vdManager()) services->soundManager->PlayEffect("Pop", 1.0f, "", 0.03f);
    });
}

void MenuHome::OnSetting() {
    if (auto* services = vdManager())
        if (services->settingManager) services->settingManager->Show();
}

void MenuHome::OnSkins() {
    vdManager()->adsManager->ShowInterstitial([] {
        if (Game* current = game())
            if (current->menuSkins) current->menuSkins->Display();
    });
    // Stands outside the callback, so the coin counter of the skins screen is refreshed without
    // waiting for the advertisement to end.
    if (Game* current = game())
        if (current->menuSkins && current->menuSkins->coinDisplay) current->menuSkins->coinDisplay->DisplayCoins();
}

void MenuHome::OnUpgrade() {
    vdManager()->adsManager->ShowInterstitial([] {
        if (Game* current = game())
            if (current->menuUpgrade) current->menuUpgrade->Display();
    });
}

KUJI_REGISTER_COMPONENT(MenuHome) {
    type.Base<AMenu>()
        .Field("bPlay", &MenuHome::bPlay)
        .Field("bSetting", &MenuHome::bSetting)
        .Field("bSkins", &MenuHome::bSkins)
        .Field("bUpgrade", &MenuHome::bUpgrade)
        .Field("coinDisplay", &MenuHome::coinDisplay)
        .Field("tBubble", &MenuHome::tBubble)
        .Field("iBubble", &MenuHome::iBubble)
        .Field("bonuses", &MenuHome::bonuses)
        .Operation("Init", &MenuHome::Init)
        .Operation("OnPlay", &MenuHome::OnPlay)
        .Operation("UpdateUpgradeBubble", &MenuHome::UpdateUpgradeBubble);
}

}  // namespace kuji
