#pragma once
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/tween/Tweening.h"
#include "game/bonuses/Animals.h"
#include "game/flow/Game.h"
#include "game/framework/VDBehaviour.h"

namespace engine {
class Animator;
class Node;
}  // namespace engine

namespace kuji {

class Enemy;
class Step;

// A summoned animal: it picks an enemy of the running stage, turns to it, leaps onto it and
// strikes; when the ninja moves on it leaps back beside the ninja. Gone in a puff at level end.
class AnimalBehaviour : public VDBehaviour {
public:
    static constexpr float JUMP_SPEED = 18.0f;  // units of leap length per second
    static constexpr float TURN_SPEED = 12.0f;
    static constexpr float ROTATION_SPEED = 220.0f;
    static constexpr float FIRST_SEARCH = 1.5f;   // from Init, and after each landing
    static constexpr float RETRY = 0.5f;         // while the stage has nothing to attack
    static constexpr float AFTER_NINJA_JUMP = 1.5f;
    static constexpr float SIDE = 3.0f, AHEAD = 2.0f;
    static constexpr float FACING_TOLERANCE = 1.0f;  // degrees

    Animals animal = Animals::Bear;

    bool _isRotating = false;
    bool _closest = false;
    int _oldStep = 0;
    engine::Ref<engine::Animator> _animator;
    std::vector<engine::Ref<Step>> _steps;
    engine::Ref<Enemy> _target;

    void Awake() override;
    void Update() override;
    void OnDestroyNotQuitting() override;

    virtual void Init(float direction);
    void Settup(Game::States state);
    void SearchTarget();

    virtual void Attack();
    virtual void AnimalSound();

    // The sound name prefix of an animal ("" for an unknown one).
    static std::string SoundPrefix(Animals animal);

protected:
    void JumpOnPlayer();
    float RotateTowardTarget();
    bool IsLookingAtTarget(float yRotation) const;
    void JumpOnTarget();
    void RotateTowards(engine::Node& target);
    void Leap(const engine::Vec3& to, float height, float distance, std::function<void()> landed);

private:
    void Unsubscribe();

    engine::Ref<Game> _subscribedTo;
    engine::Event<Game::States>::Id _subscription = 0;
    engine::tween::Tween _leap;
};

}  // namespace kuji
