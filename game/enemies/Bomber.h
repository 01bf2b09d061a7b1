#pragma once
#include "engine/core/Ref.h"
#include "game/framework/VDBehaviour.h"

namespace engine {
class Animator;
class Node;
}  // namespace engine

namespace kuji {

class Enemy;

// Beside an enemy: while it is awake during play, grows a charge in its hand, lobs it at the
// ninja and rests. A charge that lands while its thrower lives loses the level.
class Bomber : public VDBehaviour {
public:
    static constexpr float GROW_DURATION = 0.5f;
    static constexpr float REST_DURATION = 2.0f;  // from the release
    static constexpr float ARC_HEIGHT = 4.0f;
    static constexpr float LANDING_AHEAD = 2.0f;  // along the world forward axis, past the ninja
    static constexpr float LANDING_UP = 1.5f;
    static constexpr float FLIGHT_COLLIDER_SIZE = 2.0f;

    // Level data.
    float travelTime = 5.0f;
    float delay = 0.0f;
    float fireRate = 0.0f;
    engine::Ref<engine::Node> _pfToThrow;  // the charge in the hand (scale 0 when empty)

    void Awake() override;
    void Start() override;
    void Update() override;

    void Throw();
    // Called by the throwing animation at the moment of release.
    void LaunchToThrow();
    void PrepareToThrow();

    float FireRateTimer() const { return _frTimer; }
    bool IsStarted() const { return _start; }
    bool CanThrow() const { return _canThrow; }

private:
    bool IsRunning() const;
    void Count(float deltaTime);
    // Where a charge thrown now comes down.
    engine::Vec3 LandingPoint() const;
    static void Land(engine::Node* charge, Enemy* thrower);

    engine::Ref<Enemy> _enemy;
    engine::Ref<engine::Animator> _animator;
    float _frTimer = 0.0f;
    bool _start = false;
    bool _canThrow = true;
};

}  // namespace kuji
