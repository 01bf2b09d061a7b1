#pragma once
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "game/framework/VDBehaviour.h"

namespace kuji {

// A placeholder in the level data: when the level is built it puts a copy of `enemy` in its own
// place (pose and scale), with its own armour and, when given, its own speed, and then waits
// inside that copy, switched off.
class GenerateEnemy : public VDBehaviour {
public:
    static constexpr float KEEP_SPEED = -1.0f;

    float agentSpeed = KEEP_SPEED;
    bool hasArmor = false;
    engine::Ref<engine::Node> enemy;

    void Awake() override;

private:
    void SetSpeed(engine::Node& copy) const;
};

}  // namespace kuji
