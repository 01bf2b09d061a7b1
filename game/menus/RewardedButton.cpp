/*
 * Switches its own node off on waking unless a game exists and Ab4buttonRewarded is true, so a
 * missing game hides it too.
 */
#include "game/menus/RewardedButton.h"

#include "engine/core/Node.h"
#include "engine/core/Serialization.h"
#include "game/flow/Game.h"

namespace kuji {

void RewardedButton::Awake() {
    VDBehaviour::Awake();
    Game* current = game();
    if (!(current && current->Ab4buttonRewarded())) GetNode()->SetActive(false);
}

KUJI_REGISTER_COMPONENT(RewardedButton) { type.Base<VDBehaviour>(); }

}  // namespace kuji
