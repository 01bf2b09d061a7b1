#pragma once
#include "game/framework/VDBehaviour.h"

namespace kuji {

// A giant summoned sword: it trembles, falls, pins itself into what it hits and shrinks away.
class Sword : public VDBehaviour {
public:
    static constexpr float kShakeDuration = 1.0f;
    static constexpr float kShakeStrength = 20.0f;
    static constexpr int kShakeVibrato = 10;
    static constexpr float kShakeRandomness = 5.0f;
    static constexpr float kFallSpeed = 25.0f;      // velocity change downward once the shake ends
    static constexpr float kLifeAfterFall = 5.0f;   // until it starts shrinking
    static constexpr float kShrinkScale = 0.1f;
    static constexpr float kShrinkDuration = 2.0f;

    void Start() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnDestroyNotQuitting() override;
    // Shrinks the sword away, then removes it.
    void Destroy();

private:
    void Fall();
};

}  // namespace kuji
