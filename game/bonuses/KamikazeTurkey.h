#pragma once
#include "game/bonuses/AnimalBehaviour.h"

namespace engine {
class Collider;
}

namespace kuji {

// The turkey does not bite: its charge goes off where it lands and a fresh turkey takes its place
// beside the ninja. One of the ninja's own powers hitting it removes it for good.
class KamikazeTurkey : public AnimalBehaviour {
public:
    static constexpr float GONE_AFTER_HIT = 0.5f;

    void Attack() override;
    void OnTriggerEnter(engine::Collider* other) override;
};

}  // namespace kuji
