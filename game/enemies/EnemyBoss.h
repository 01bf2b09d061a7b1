#pragma once
#include "game/enemies/Enemy.h"
#include "game/enemies/IDamageable.h"

namespace engine {
class Renderer;
}

namespace kuji {

// An enemy that survives several hits: every hit costs one armour point, then one hit point,
// whatever the power, and flashes what it struck. The last hit point gets the power's own
// reaction. A lasting beam keeps hitting, at most once per invulnerability window.
class EnemyBoss : public Enemy, public IDamageable {
public:
    static constexpr float HIT_INVINCIBILITY = 0.5f;
    static constexpr float FLASH_DURATION = 0.3f;
    static constexpr int FLASH_COUNT = 8;  // even, so the colour ends where it started

    // Level data.
    int startHps = 0;
    int startArmor = 0;

    void Awake() override;
    void Damage(SkillType skillType, engine::Collider* from) override;
    void OnTriggerStay(engine::Collider* other) override;

    int hps() const override { return _hps; }
    void setHps(int value) override { _hps = value; }
    int armorHps() const override { return _armorHps; }
    void setArmorHps(int value) override { _armorHps = value; }
    int maxHps() const override { return _maxHps; }
    void setMaxHps(int value) override { _maxHps = value; }
    int maxArmor() const override { return _maxArmor; }
    void setMaxArmor(int value) override { _maxArmor = value; }

private:
    void HitArmor();
    void HitBody(SkillType skillType, engine::Collider* from);
    void FlashArmor();
    void FlashBody();
    static void Flash(engine::Renderer& renderer);

    int _hps = 0;
    int _armorHps = 0;
    int _maxHps = 0;
    int _maxArmor = 0;
};

}  // namespace kuji
