#pragma once
#include "engine/core/Ref.h"
#include "game/framework/VDBehaviour.h"

namespace engine {
class Rigidbody;
}

namespace kuji {

// A throwing star: launched by two forces, it spins until it lands, then sticks to what it hit
// and travels with it. An enemy it strikes is killed outright.
class Shuriken : public VDBehaviour {
public:
    static constexpr float SPIN_PER_FRAME = 3.0f;  // degrees about the vertical axis

    float forceUp = 0.0f;
    float forceForward = 1200.0f;
    bool hit = false;
    engine::Ref<engine::Rigidbody> rb;

    void Start() override;
    void Update() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    void StickTo(engine::Node& target);
};

}  // namespace kuji
