/*
 * Hides the overlay at start, then shows or hides it to match the offline flag each time a check
 * is asked for; nothing here repeats the check by itself.
 */
#include "game/services/NoInternetManager.h"

#include "engine/core/Serialization.h"

namespace Vandrel::GameUtils {

engine::EngineLocal<bool> NoInternetManager::offline_{false};

void NoInternetManager::Awake() {
    if (overlay) overlay->SetActive(false);
}

void NoInternetManager::CheckInternet() {
    engine::Node* panel = overlay.Get();
    if (!panel) return;
    bool show = !IsReachable();
    // The panel is touched only on a change, so repeated checks are harmless.
    if (panel->ActiveSelf() != show) panel->SetActive(show);
}

KUJI_REGISTER_COMPONENT(NoInternetManager) {
    type.Base<BaseManager>().Field("overlay", &NoInternetManager::overlay).Operation("CheckInternet",
                                                                                  &NoInternetManager::CheckInternet);
}

}  // namespace Vandrel::GameUtils
