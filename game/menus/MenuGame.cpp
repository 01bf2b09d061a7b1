/*
 * Drives the in-game screen, above all the ultimate. A full gauge lets the ki button call
 * UltimeActive, which hides the normal panel, starts the skill and sets activeUltimate; ResetSuper
 * puts everything back. In between, Update compares the player's current skill with the ultimate's
 * own name on each frame to find out when the code cast has ended.
 */
#include "game/menus/MenuGame.h"

#include "engine/core/Serialization.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Input.h"
#include "engine/ui/Text.h"
#include "game/enemies/LevelServices.h"
#include "game/flow/Game.h"
#include "game/framework/DataManager.h"
#include "game/framework/ResourcesManager.h"
#include "game/menus/CoinDisplay.h"
#include "game/menus/MenuText.h"
#include "game/player/Character.h"
#include "game/player/KiBar.h"
#include "game/player/Player.h"
#include "game/services/AdsManager.h"
#include "game/services/VDManager.h"

namespace kuji {

namespace {
void Show(const engine::Ref<engine::Button>& button, bool on) {
    if (button) button->GetNode()->SetActive(on);
}
void Show(const engine::Ref<engine::Node>& node, bool on) {
    if (node) node->SetActive(on);
}
}  // namespace

void MenuGame::Start() {
    if (bKiPower)
        bKiPower->AddListener(
            [this] {
                if (kiBar && kiBar->fillAmount >= 1.0f && !activeUltimate) UltimeActive();
            },
            this);
    if (bBack) bBack->AddListener([this] { OnBack(); }, this);
    if (bSkip) bSkip->AddListener([this] { OnSkip(); }, this);
}

void MenuGame::Display() {
    AMenu::Display();
    ResetSuper();
}

void MenuGame::Update() {
    if (engine::Input::GetKeyDown("o")) ResetSuper();
    if (tLevel)
        if (DataManager* data = dataManager()) tLevel->SetText(MenuText::Format("LEVEL", data->GetLevel()));
    EndUltimateAfterItsCode();
}

// On a touch screen there is no O key: the ultimate ends once the code cast through its panel
// has played out.
void MenuGame::EndUltimateAfterItsCode() {
    // Keeps the latch and the timer at zero outside an ultimate, so nothing carries over into the
    // next one.
    if (!activeUltimate) {
        _ultimateCodeCast = false;
        _sinceUltimate = 0.0f;
        return;
    }
    // Another cast (a bonus skill) can cut the "Ultimate" clip short before it shows the panel.
    _sinceUltimate += engine::Time::DeltaTime();
    // Past 1.5 seconds the panel is forced on, but only if it is still hidden and no code has been
    // cast; otherwise it would come up again after use.
    if (_sinceUltimate > ULTIMATE_PANEL_LATEST && iPanelUltimate && !iPanelUltimate->ActiveSelf() &&
        !_ultimateCodeCast)
        PanelUltimateActivate();
    Player* rig = player();
    if (!rig) return;
    // The ultimate's own clip does not count as a cast, and an empty name means no skill is
    // running.
    const bool casting = !rig->currentSkill.empty() && rig->currentSkill != ULTIMATE_SKILL;
    // Two steps are needed because the skill is also empty between the clip and the code. For the
    // sequence Ultimate, empty, a code, empty, the first gap is ignored, the code sets the latch
    // and the second gap ends the ultimate.
    if (casting) _ultimateCodeCast = true;
    else if (_ultimateCodeCast && rig->currentSkill.empty()) ResetSuper();
}

void MenuGame::OnBack() {
    // The state changes only in the callback, which captures nothing and looks the game up again
    // when it runs.
    vdManager()->adsManager->ShowInterstitial([] {
        if (Game* current = game()) current->setState(Game::States::Home);
    });
}

void MenuGame::OnSkip() {
    vdManager()->adsManager->ShowRewarded([](bool rewarded) {
        if (!rewarded) return;
        // The save is moved on before the state changes, so the home screen, whose Init reads the
        // stored level, already sees the new one.
        resourcesManager()->mapLast = nullptr;
        dataManager()->NextLevel();
        if (Game* current = game()) current->setState(Game::States::Home);
    });
}

void MenuGame::SetMeteor(bool on) { Show(bMeteor, on); }
void MenuGame::SetIceBall(bool on) { Show(bIceBall, on); }
void MenuGame::SetGift(bool on) { Show(bGift, on); }
void MenuGame::SetEdoTensei(bool on) { Show(bEdoTensei, on); }
void MenuGame::SetChains(bool on) { Show(bChains, on); }
void MenuGame::PanelUltimateActivate() { Show(iPanelUltimate, true); }

void MenuGame::UltimeActive() {
    Show(ultimateFlame, true);
    // The ultimate's panel is not shown here: the clip brings it up, or the time limit in
    // EndUltimateAfterItsCode does. That limit also covers a missing hero, for whom no clip plays.
    Show(iPanel, false);
    if (KiBar* gauge = kiBar.Get()) gauge->isActivateSuper();
    activeUltimate = true;
    _ultimateCodeCast = false;
    _sinceUltimate = 0.0f;
    if (Character* character = level::Hero()) character->PlaySkill(ULTIMATE_SKILL);
}

void MenuGame::ResetSuper() {
    // Makes the call harmless at any time: Display and the O key use it without checking, and a
    // gauge that is still filling keeps its points when no ultimate is running.
    if (!activeUltimate) return;
    if (KiBar* gauge = kiBar.Get()) gauge->ResetPoint();
    activeUltimate = false;
    _ultimateCodeCast = false;
    Show(iPanelUltimate, false);
    Show(iPanel, true);
    Show(ultimateFlame, false);
}

KUJI_REGISTER_COMPONENT(MenuGame) {
    type.Base<AMenu>()
        .Field("ActionsPanel", &MenuGame::ActionsPanel)
        .Field("bBack", &MenuGame::bBack)
        .Field("bSkip", &MenuGame::bSkip)
        .Field("bKiPower", &MenuGame::bKiPower)
        .Field("bMeteor", &MenuGame::bMeteor)
        .Field("bIceBall", &MenuGame::bIceBall)
        .Field("bGift", &MenuGame::bGift)
        .Field("bEdoTensei", &MenuGame::bEdoTensei)
        .Field("bChains", &MenuGame::bChains)
        .Field("coinDisplay", &MenuGame::coinDisplay)
        .Field("fingerTuto", &MenuGame::fingerTuto)
        .Field("iPanel", &MenuGame::iPanel)
        .Field("iPanelUltimate", &MenuGame::iPanelUltimate)
        .Field("ultimateFlame", &MenuGame::ultimateFlame)
        .Field("kiBar", &MenuGame::kiBar)
        .Field("tLevel", &MenuGame::tLevel)
        .Operation("ResetSuper", &MenuGame::ResetSuper)
        .Operation("UltimeActive", &MenuGame::UltimeActive)
        .Operation("PanelUltimateActivate", &MenuGame::PanelUltimateActivate);
}

}  // namespace kuji
