/*
 * Casts a ray down from its own node in Awake and moves the bumper to the hit point; without a hit
 * only the bumper's height changes.
 */
#include "game/projectiles/BumperProject.h"

#include <optional>

#include "engine/core/Serialization.h"
#include "engine/physics/Physics.h"
#include "game/enemies/LevelServices.h"
#include "game/player/Character.h"
#include "game/player/Player.h"

namespace kuji {

void BumperProject::Awake() {
    VDBehaviour::Awake();
    engine::Node* pad = bumper.Get();
    if (!pad) return;
    // The ray starts at this node, not at the bumper, so the bumper also takes over the hit's x
    // and z.
    std::optional<engine::RaycastHit> ground = engine::Physics::Raycast(
        GetNode()->Position(), engine::math::kDown, GROUND_REACH, static_cast<uint32_t>(layer));
    if (ground) {
        pad->SetPosition(ground->point);
        return;
    }
    engine::Vec3 position = pad->Position();
    pad->SetPosition({position.x, FallbackHeight(), position.z});
}

// Reads bumper unchecked, so call it only after testing that reference, as Awake does. Without a
// hero the bumper keeps its height.
float BumperProject::FallbackHeight() const {
    Character* character = level::Hero();
    return character ? character->GetNode()->Position().y : bumper->Position().y;
}

KUJI_REGISTER_COMPONENT(BumperProject) {
    type.Base<VDBehaviour>().Field("layer", &BumperProject::layer).Field("bumper", &BumperProject::bumper);
}

}  // namespace kuji
