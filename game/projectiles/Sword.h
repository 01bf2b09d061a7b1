#pragma once
#include "game/framework/VDBehaviour.h"

namespace kuji {

// A giant summoned sword: it trembles, falls, pins itself into what it hits and shrinks away.
class Sword : public VDBehaviour {
public:
    static constexpr float SHAKE_DURATION = 1.0f;
    static constexpr float SHAKE_STRENGTH = 20.0f;
    static constexpr int SHAKE_VIBRATO = 10;
    static constexpr float SHAKE_RANDOMNESS = 5.0f;
    static constexpr float FALL_SPEED = 25.0f;      // velocity change downward once the shake ends
    static constexpr float LIFE_AFTER_FALL = 5.0f;   // until it starts shrinking
    static constexpr float SHRINK_SCALE = 0.1f;
    static constexpr float SHRINK_DURATION = 2.0f;

    void Start() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnDestroyNotQuitting() override;
    // Shrinks the sword away, then removes it.
    void Destroy();

private:
    void Fall();
};

}  // namespace kuji
