#pragma once
#include <functional>

namespace kuji {

// The advertisement steps of the menu buttons. Without the services (a bare test scene) an
// interstitial continues at once and a rewarded advertisement pays nothing.
class MenuAds {
public:
    // An interstitial opportunity with the service's default delay, not forced; `then` runs when
    // the service calls back.
    static void Interstitial(std::function<void()> then);
    // A rewarded advertisement; `then` hears whether the reward was earned.
    static void Rewarded(std::function<void(bool)> then);
};

}  // namespace kuji
