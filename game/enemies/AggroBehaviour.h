#pragma once
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"
#include "game/framework/VDBehaviour.h"

namespace kuji {

class Enemy;

// Chooses whom its enemy chases: the ninja, or, while charmed or frightened, another enemy or a
// given object. Re-targets at once when the target disappears, and every second while chasing
// enemies.
class AggroBehaviour : public VDBehaviour {
public:
    enum class Focus { Player = 0, Enemies = 1 };

    static constexpr float AGGRO_RATE = 1.0f;     // seconds between two re-targetings
    static constexpr float THANKS_TURN = 0.5f;  // the turn towards the ninja once nothing is left

    Focus focus = Focus::Player;
    bool suicideAtEnd = false;
    engine::Ref<Enemy> enemy;
    engine::Ref<engine::Node> _target;
    float _timerAggro = 0.0f;

    void Awake() override;
    void Update() override;

    // Re-targets according to `focus`.
    virtual void Aggro();
    virtual void Aggro(engine::Node* target, bool resetSpeed);
    virtual void AggroClosestEnemy();
    virtual void AggroSelf();

    // Changes the focus and re-targets at once; after `duration` seconds (when above 0) the focus
    // it had goes back.
    void SetFocus(Focus newFocus, float duration);
    engine::Node* GetCurrentTarget() const { return _target.Get(); }

private:
    bool ShouldRun() const;
    void FaceThePlayer();

    engine::tween::TweenHandle _turn;
};

}  // namespace kuji
