#include "game/projectiles/LaserUpgrade.h"

#include "engine/core/Serialization.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/render/LineRenderer.h"
#include "game/player/UpgradesManager.h"
#include "game/projectiles/LevelEffects.h"

namespace kuji {

namespace {

// The entry of `values` for `level`, or nothing when the tuning does not reach it.
const float* Entry(const std::vector<float>& values, int level) {
    return level >= 0 && level < static_cast<int>(values.size()) ? &values[static_cast<size_t>(level)] : nullptr;
}

}  // namespace

// The beam is the line among the children: its node's forward scale is its length.
void LaserUpgrade::Awake() {
    VDBehaviour::Awake();
    UpgradesManager* upgrades = upgradesManager();
    if (!upgrades) return;
    const SkillDatas& record = upgrades->GetDatas("Laser");
    const int level = StoredSkillLevel("Laser");
    if (engine::LineRenderer* beam = GetNode()->GetComponentInChildren<engine::LineRenderer>(true))
        if (const float* length = Entry(record.colliderHeight, level)) {
            engine::Vec3 scale = beam->GetNode()->LocalScale();
            scale.z = *length;
            beam->GetNode()->SetLocalScale(scale);
        }
    if (engine::CapsuleCollider* capsule = GetNode()->GetComponentInChildren<engine::CapsuleCollider>(true))
        if (const float* radius = Entry(record.colliderSize, level)) capsule->SetRadius(*radius);
}

KUJI_REGISTER_COMPONENT(LaserUpgrade) { type.Base<VDBehaviour>(); }

}  // namespace kuji
