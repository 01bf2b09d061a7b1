#include "game/menus/MenuSkins.h"

#include "engine/core/Serialization.h"
#include "engine/ui/Button.h"
#include "game/flow/Game.h"
#include "game/menus/CoinDisplay.h"
#include "game/menus/MenuHome.h"
#include "game/services/AdsManager.h"
#include "game/services/VDManager.h"

namespace kuji {

void MenuSkins::Start() {
    // The grid and the unlock button get their behaviour with the skin work; the close button is
    // wired from the start so the screen never traps the player.
    if (bBack) bBack->AddListener([this] { OnBack(); }, this);
}

void MenuSkins::OnBack() {
    engine::Ref<MenuSkins> self(this);
    auto close = [self] {
        if (!self) return;
        self->Hide();
        if (Game* current = game(); current && current->menuHome) current->menuHome->UpdateUpgradeBubble();
    };
    Vandrel::GameUtils::VDManager* services = vdManager();
    if (services && services->adsManager)
        services->adsManager->ShowInterstitial(close);
    else
        close();
}

void MenuSkins::DisplayMoneySkins() {
    if (coinDisplay) coinDisplay->DisplayCoins();
}

KUJI_REGISTER_COMPONENT(MenuSkins) {
    type.Base<AMenu>()
        .Field("bBack", &MenuSkins::bBack)
        .Field("bUnlock", &MenuSkins::bUnlock)
        .Field("pfButton", &MenuSkins::pfButton)
        .Field("coinDisplay", &MenuSkins::coinDisplay)
        .Field("money", &MenuSkins::money)
        .Field("_tGrid", &MenuSkins::_tGrid)
        .Operation("DisplayMoneySkins", &MenuSkins::DisplayMoneySkins);
}

}  // namespace kuji
