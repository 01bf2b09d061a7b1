#include "game/menus/MenuUpgrade.h"

#include "engine/core/Serialization.h"
#include "engine/ui/Button.h"
#include "game/flow/Game.h"
#include "game/menus/CoinDisplay.h"
#include "game/menus/MenuHome.h"
#include "game/services/AdsManager.h"
#include "game/services/VDManager.h"

namespace kuji {

void MenuUpgrade::Start() {
    // The skill rows get their behaviour with the upgrade work; the close button is wired from
    // the start so the screen never traps the player.
    if (bBack) bBack->AddListener([this] { OnBack(); }, this);
}

void MenuUpgrade::Display() {
    AMenu::Display();
    if (coinDisplay) coinDisplay->DisplayCoins();
}

void MenuUpgrade::OnBack() {
    engine::Ref<MenuUpgrade> self(this);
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

KUJI_REGISTER_COMPONENT(MenuUpgrade) {
    type.Base<AMenu>()
        .Field("bBack", &MenuUpgrade::bBack)
        .Field("coinDisplay", &MenuUpgrade::coinDisplay)
        .Field("content", &MenuUpgrade::content);
}

}  // namespace kuji
