#pragma once
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "game/framework/VDBehaviour.h"

namespace kuji {

// A burst of coins, thrown each time its object shows (a broken crate or enemy shows it): every
// coin pops up, spins, then jumps into the ninja and counts on the in-game coin counter.
class CoinGenerator : public VDBehaviour {
public:
    static constexpr int SPIN_MIN = 60, SPIN_MAX = 3600;  // whole numbers in [60, 3600)
    static constexpr float FLIGHT_DELAY_MIN = 1.0f, FLIGHT_DELAY_MAX = 1.5f;
    static constexpr float JUMP_WAIT = 1.0f;      // the jump tween's own delay
    static constexpr float JUMP_DURATION = 0.5f;
    static constexpr float JUMP_HEIGHT = 1.0f;
    static constexpr float EFFECT_AFTER = 0.8f;   // the sparkle, this long after the flight starts

    int nbCoins = 0;
    engine::Vec3 range{0.0f};  // force spread per axis
    engine::Ref<engine::Node> coin;

    void OnEnable() override;

private:
    void Throw(const engine::Node& original);
};

}  // namespace kuji
