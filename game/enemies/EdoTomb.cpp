/*
 * Raises the tomb with a tween, waits, then swaps it for a fighter. Start sets up the chain: the
 * end of the tween schedules Release, which destroys the tomb whether or not a fighter could be
 * made. Release is also registered as an operation.
 */
#include "game/enemies/EdoTomb.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Serialization.h"
#include "engine/tween/Tweening.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/LevelServices.h"
#include "game/framework/ResourcesManager.h"

namespace kuji {

void EdoTomb::Start() {
    engine::Node* character = level::PlayerCharacter();
    // Without a ninja the tomb moves to its own height, so it stays put and Release still comes
    // after 1.5 seconds.
    const float height = character ? character->Position().y : GetNode()->Position().y;
    engine::tween::MoveY(GetNode(), height, RISE_DURATION)
        .SetEase(engine::tween::Ease::OutBounce)
        .SetLink(this)
        .OnComplete([this] { InvokeCallback(RELEASE_DELAY, [this] { Release(); }); });
}

void EdoTomb::Release() {
    ResourcesManager* catalogue = resourcesManager();
    engine::Node* fighter = catalogue ? catalogue->GetPrefab("EnemyEdoTensei") : nullptr;
    if (!fighter) {
        engine::Log::Warning("[EdoTomb] no \"EnemyEdoTensei\" template in the catalogue");
    } else {
        engine::Node* character = level::PlayerCharacter();
        const float yaw = character ? character->EulerAngles().y : GetNode()->EulerAngles().y;
        // Parented to the trash node and not to the tomb, so the Destroy below leaves the fighter
        // standing.
        engine::Node* undead =
            engine::Instantiate(*fighter, GetNode()->Position(), engine::math::Euler(0.0f, yaw, 0.0f), level::Trash());
        if (auto* enemy = undead->GetComponent<Enemy>()) enemy->ActivateEnemy(0.0f);
    }
    engine::Destroy(GetNode());
}

KUJI_REGISTER_COMPONENT(EdoTomb) { type.Base<VDBehaviour>().Operation("Release", &EdoTomb::Release); }

}  // namespace kuji
