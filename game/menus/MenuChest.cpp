#include "game/menus/MenuChest.h"

#include "engine/core/Serialization.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/flow/Game.h"
#include "game/player/Character.h"
#include "game/services/AdsManager.h"
#include "game/services/VDManager.h"

namespace kuji {

int MenuChest::LVL_RATE = 5;

void MenuChest::Scroll::Describe(engine::RecordBuilder<Scroll>& b) {
    b.Field("button", &Scroll::button).Field("ui", &Scroll::ui);
}

void MenuChest::Awake() {
    VDBehaviour::Awake();
    LVL_RATE = 3;
}

void MenuChest::Start() {
    // The scrolls get their prizes with the chest work; the leave button is wired from the start
    // so the screen never traps the player.
    if (bNext) bNext->AddListener([this] { OnNext(); }, this);
}

void MenuChest::Display() {
    AMenu::Display();
    click = 0;
    if (bNext) bNext->GetNode()->SetActive(true);
}

void MenuChest::OnNext() {
    auto home = [] {
        if (Game* current = game()) current->setState(Game::States::Home);
    };
    Vandrel::GameUtils::VDManager* services = vdManager();
    if (services && services->adsManager)
        services->adsManager->ShowInterstitial(home);
    else
        home();
}

KUJI_REGISTER_COMPONENT(MenuChest) {
    type.Base<AMenu>()
        .Field("_background", &MenuChest::_background)
        .Field("scrolls", &MenuChest::scrolls)
        .Field("iPreview", &MenuChest::iPreview)
        .Field("bNext", &MenuChest::bNext)
        .Field("sCoin", &MenuChest::sCoin)
        .Field("_skin", &MenuChest::_skin);
}

}  // namespace kuji
