/*
 * Both buttons of the lost level lead to the Home state, after an interstitial or a rewarded
 * advertisement.
 */
#include "game/menus/MenuLose.h"

#include "engine/core/Serialization.h"
#include "engine/ui/Button.h"
#include "game/flow/Game.h"
#include "game/services/AdsManager.h"
#include "game/services/VDManager.h"

namespace kuji {

void MenuLose::Start() {
    if (bRetry) bRetry->AddListener([this] { OnRetry(); }, this);
    if (bSkip) bSkip->AddListener([this] { OnSkip(); }, this);
}

void MenuLose::OnRetry() {
    vdManager()->adsManager->ShowInterstitial([] {
        if (Game* current = game()) current->setState(Game::States::Home);
    });
}

void MenuLose::OnSkip() {
    // Without the reward nothing changes and the lose screen stays.
    vdManager()->adsManager->ShowRewarded([](bool rewarded) {
        Game* current = game();
        if (!rewarded || !current) return;
        // Next() must run before the Home state is entered, so the skip is in place by then.
        current->Next();
        current->setState(Game::States::Home);
    });
}

KUJI_REGISTER_COMPONENT(MenuLose) {
    type.Base<AMenu>().Field("bRetry", &MenuLose::bRetry).Field("bSkip", &MenuLose::bSkip);
}

}  // namespace kuji
