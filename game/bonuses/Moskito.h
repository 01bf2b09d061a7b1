#pragma once
#include "engine/core/Event.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "game/flow/Game.h"
#include "game/framework/VDBehaviour.h"

namespace engine {
class Animator;
class Collider;
class Rigidbody;
class SkinnedMeshRenderer;
}  // namespace engine

namespace kuji {

// The coin mosquito: a fat insect hovering ahead of the running stage. Every physics step a power
// touches it squeezes a coin out, which hops to the ninja; once empty it moves and swells again.
class Moskito : public VDBehaviour {
public:
    static constexpr int MAX_COINS = 25;
    static constexpr float REFILL_PAUSE = 1.0f;   // from empty to the move
    static constexpr float REFILL_DELAY = 2.0f;   // from the move to the refill
    static constexpr float REFILL_TIME = 2.0f;
    static constexpr float RETARGET = 0.5f;      // between two looks at the hover point
    static constexpr float HOVER_RADIUS = 3.0f;   // within it the mosquito stays as it is

    engine::Vec3 range{0.0f};  // force range of a thrown coin per axis
    engine::Ref<engine::Node> coin;
    engine::Ref<engine::Node> particles;

    int _coins = MAX_COINS;
    float _rotationSpeed = 90.0f;  // degrees per second
    float _speed = 3.0f;
    float _forward = 0.0f;  // hover offsets from the stage's landing point: ahead, and up
    float _up = 0.0f;
    engine::Vec3 _destination{0.0f};
    engine::Ref<engine::SkinnedMeshRenderer> _mesh;
    engine::Ref<engine::Animator> _animator;
    engine::Ref<engine::Rigidbody> _rigidbody;

    void Awake() override;
    void FixedUpdate() override;
    void OnTriggerStay(engine::Collider* other) override;
    void OnDestroyNotQuitting() override;

    virtual void ChangeDestination();
    // Draws the hover offsets ahead of and above the stage's landing point.
    void DrawHoverOffsets();
    void Settup(Game::States state);

private:
    void ThrowCoin();
    // Needs nothing of the mosquito: a coin still counts when the mosquito has gone meanwhile.
    static void EffectCoins(engine::Node* thrown);
    void SetBelly(float weight);
    void ShowBellyOfCoins();
    void StartRefill();
    void Unsubscribe();

    engine::Ref<Game> _subscribedTo;
    engine::Event<Game::States>::Id _subscription = 0;
};

}  // namespace kuji
