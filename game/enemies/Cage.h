#pragma once
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"
#include "game/framework/VDBehaviour.h"

namespace engine {
class Animator;
class Collider;
class NavMeshAgent;
}  // namespace engine

namespace kuji {

class Enemy;

// A locked cage of allied fighters. The first touch of a player's power breaks the padlock; the
// door swings open, the allies walk out to their places, thank the ninja and, a second later,
// join the fight against the enemies.
class Cage : public VDBehaviour {
public:
    // One caged ally.
    struct AllyInCage {
        engine::Ref<engine::NavMeshAgent> agent;
        engine::Ref<engine::Collider> collider;
        engine::Ref<Enemy> ally;
        engine::Ref<engine::Animator> animator;
        bool animated = false;  // reached its place and released
    };

    static constexpr const char* PLAYER_SKILL_TAG = "PlayerSkill";
    static constexpr float LOCK_WOBBLE_ANGLE = 20.0f;
    static constexpr float LOCK_WOBBLE_DURATION = 2.0f;
    static constexpr int LOCK_WOBBLE_VIBRATO = 4;
    static constexpr int PART_PUSH_MIN = -200, PART_PUSH_MAX = 200;  // whole numbers in [-200, 200)
    static constexpr float PART_LIFT = 300.0f;
    static constexpr float PART_LIFE = 2.5f;
    static constexpr float DOOR_ANGLE = 130.0f;
    static constexpr float DOOR_DURATION = 1.0f;
    static constexpr float ARRIVED_DISTANCE = 0.1f;
    static constexpr float TURN_DURATION = 0.5f;
    static constexpr float JOIN_DELAY = 1.0f;

    engine::Ref<engine::Node> _frontDoor;
    engine::Ref<engine::Node> _lock;  // its first child is the broken lock
    engine::Ref<engine::Node> _alliesParent;
    engine::Ref<engine::Node> _destinationsParent;
    engine::Ref<engine::Node> canvas;  // the "help" sign

    bool broken() const { return _broken; }
    bool open() const { return _open; }
    const std::vector<AllyInCage>& allies() const { return _allies; }
    const std::vector<engine::Ref<engine::Node>>& destinations() const { return _destinations; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnDestroyNotQuitting() override;

    void OpenCage();
    void BreakLock();
    void ActivateAlly(AllyInCage& ally);

private:
    void KeepAlliesPassive();
    void ReleaseArrivedAllies();
    void SendAlliesOut();
    void JoinFight(AllyInCage& ally);

    bool _broken = false;
    bool _open = false;
    engine::tween::TweenHandle _lockTween;
    std::vector<AllyInCage> _allies;
    std::vector<engine::Ref<engine::Node>> _destinations;
};

}  // namespace kuji
