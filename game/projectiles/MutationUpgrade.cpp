/*
 * Scales the beam found in the object's children once, at wake-up, by repeating the same growth
 * step for each stored level. Inactive children are searched too.
 */
#include "game/projectiles/MutationUpgrade.h"

#include "engine/core/Serialization.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/render/LineRenderer.h"
#include "game/projectiles/LevelEffects.h"

namespace kuji {

void MutationUpgrade::Awake() {
    VDBehaviour::Awake();
    engine::LineRenderer* line = GetNode()->GetComponentInChildren<engine::LineRenderer>(true);
    engine::CapsuleCollider* capsule = GetNode()->GetComponentInChildren<engine::CapsuleCollider>(true);
    // Point 1 is the beam's far end, so a line with fewer than two points can't be stretched.
    if (!line || line->PositionCount() < 2) return;
    for (int step = 0; step < StoredSkillLevel("Mutation"); ++step) {
        // Width grows by addition, length and radius by multiplication: at level 2 the width gains
        // 1.0, the end point is scaled by 2.25 and the radius by 1.5625.
        line->widthMultiplier += 0.5f;
        line->SetPosition(1, line->GetPosition(1) * 1.5f);
        if (capsule) capsule->SetRadius(capsule->Radius() * 1.25f);
    }
    if (engine::Node* impact = hit.Get()) impact->SetLocalPosition(line->GetPosition(1));
}

KUJI_REGISTER_COMPONENT(MutationUpgrade) { type.Base<VDBehaviour>().Field("hit", &MutationUpgrade::hit); }

}  // namespace kuji
