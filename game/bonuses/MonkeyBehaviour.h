#pragma once
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/tween/Tweening.h"
#include "game/framework/VDBehaviour.h"

namespace engine {
class Animator;
class NavMeshAgent;
class Node;
}  // namespace engine

namespace kuji {

class Step;

// One monkey of the gang: it runs after its spot around the ninja, stops to blow a dart at an
// enemy of the running stage, and leaps after the ninja when the ninja moves on.
class MonkeyBehaviour : public VDBehaviour {
public:
    static constexpr float JUMP_SPEED = 18.0f;  // units of leap length per second
    static constexpr float ROTATION_SPEED = 40.0f;
    static constexpr float SHOOT_POWER = 4000.0f;
    static constexpr float RUN_SPEED = 3.0f;
    static constexpr float SHOOT_DELAY_MAX = 0.25f;
    static constexpr float AFTER_NINJA_JUMP = 0.25f;
    static constexpr float AIM_HEIGHT = 1.5f;
    static constexpr float CHATTER_DELAY = 1.0f;
    static constexpr int CHATTER_VARIANTS = 4;

    float range = 0.5f;  // aim scatter per axis, units
    engine::Ref<engine::Node> sarbacane;

    engine::Ref<engine::Node> _enemy;
    engine::Ref<engine::Node> _mySpot;
    int _oldStep = 0;
    engine::Ref<engine::Animator> _animator;
    std::vector<engine::Ref<Step>> _steps;
    engine::Ref<engine::NavMeshAgent> _navMeshAgent;

    void Awake() override;
    void Update() override;
    void OnDestroyNotQuitting() override;

    virtual void Init(engine::Node* spot);
    virtual void Launch();
    virtual void Shoot();
    void ShootOnEnemy();
    void PlayBlowGun();
    void PlayMonkeySound();

    // Where a dart is aimed: 1.5 above the enemy's feet, scattered by `range` on each axis.
    engine::Vec3 AimPoint(const engine::Vec3& enemyPosition) const;

private:
    void JumpOnPlayer();
    void RotateTowards(const engine::Node& target);
    bool IsFirstOfGang() const;

    engine::tween::Tween _leap;
};

}  // namespace kuji
