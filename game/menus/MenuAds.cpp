/*
 * Passes the menus' advertisement steps to the ads service, looked up afresh on each call; when
 * the lookup finds none, the continuation runs inside the call itself, so callers must cope with
 * an immediate answer.
 */
#include "game/menus/MenuAds.h"

#include "game/framework/VDBehaviour.h"
#include "game/services/AdsManager.h"
#include "game/services/VDManager.h"

namespace kuji {

namespace {
Vandrel::GameUtils::AdsManager* Ads() {
    Vandrel::GameUtils::VDManager* services = VDBehaviour::vdManager();
    return services ? services->adsManager.Get() : nullptr;
}
}  // namespace

void MenuAds::Interstitial(std::function<void()> then) {
    if (auto* ads = Ads())
        ads->ShowInterstitial(std::move(then), -1.0f, false);
    else if (then)
        then();
}

void MenuAds::Rewarded(std::function<void(bool)> then) {
    if (auto* ads = Ads())
        ads->ShowRewarded(std::move(then));
    else if (then)
        then(false);
}

}  // namespace kuji
