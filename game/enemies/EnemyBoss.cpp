/*
 * Turns lasting contact with a power into single, counted hits. Contacts enter through
 * OnTriggerStay and go to Damage, which takes one point from _armorHps while there is armour,
 * otherwise one from _hps, and then sets _invincibleTime so that the contacts that follow are
 * dropped. Enemy::Damage is reached only when the last hit point goes. Awake fills both counts
 * from the level data.
 */
#include "game/enemies/EnemyBoss.h"

#include "engine/core/Serialization.h"
#include "engine/math/Color.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTweens.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/tween/Tweening.h"

namespace kuji {

namespace {

const engine::Color FLASH_GREY{0.5f, 0.5f, 0.5f, 1.0f};

}  // namespace

void EnemyBoss::Awake() {
    Enemy::Awake();
    _hps = _maxHps = startHps;
    _armorHps = _maxArmor = startArmor;
}

void EnemyBoss::Damage(SkillType skillType, engine::Collider* from) {
    if (!isAlive || _invincibleTime > 0.0f) return;
    // The hit that takes the last armour point leaves the hit points whole. With startArmor 2 and
    // startHps 3, the second accepted hit breaks the armour and the fifth reaches Enemy::Damage.
    if (_armorHps > 0)
        HitArmor();
    else if (_hps > 0)
        HitBody(skillType, from);
    _invincibleTime = HIT_INVINCIBILITY;
}

void EnemyBoss::HitArmor() {
    --_armorHps;
    FlashArmor();
    if (_armorHps == 0) BreakArmor();
}

void EnemyBoss::HitBody(SkillType skillType, engine::Collider* from) {
    --_hps;
    FlashBody();
    if (_hps > 0) return;
    // The armour is spent by now, so the plain hit goes straight to the power's reaction.
    isArmor = false;
    Enemy::Damage(skillType, from);
}

void EnemyBoss::FlashArmor() {
    for (const engine::Ref<engine::Node>& piece : armor)
        if (piece)
            if (auto* renderer = piece->GetComponent<engine::MeshRenderer>()) Flash(*renderer);
}

void EnemyBoss::FlashBody() {
    if (auto* body = GetNode()->GetComponentInChildren<engine::SkinnedMeshRenderer>()) Flash(*body);
}

void EnemyBoss::Flash(engine::Renderer& renderer) {
    for (engine::Material* material : renderer.GetMaterials())
        if (material)
            engine::tween::MaterialColor(material, FLASH_GREY, FLASH_DURATION)
                .SetEase(engine::tween::Ease::Flash, static_cast<float>(FLASH_COUNT));
}

// A beam or an area that stays inside keeps hitting; the invulnerability paces it.
void EnemyBoss::OnTriggerStay(engine::Collider* other) {
    if (!other) return;
    // The search goes upwards from the collider's node, so a power may carry its colliders on
    // child nodes.
    if (auto* skill = other->GetNode()->GetComponentInParent<SkillInfos>()) Damage(skill->type, other);
}

KUJI_REGISTER_COMPONENT(EnemyBoss) {
    type.Base<Enemy>().Field("startHps", &EnemyBoss::startHps).Field("startArmor", &EnemyBoss::startArmor);
}

}  // namespace kuji
