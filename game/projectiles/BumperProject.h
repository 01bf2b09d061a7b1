#pragma once
#include "engine/core/Ref.h"
#include "game/framework/VDBehaviour.h"

namespace kuji {

// Puts its bumper on the ground below it, or at the ninja's height above a gap.
class BumperProject : public VDBehaviour {
public:
    static constexpr float GROUND_REACH = 15.0f;

    int layer = 0;  // layer mask of the ground
    engine::Ref<engine::Node> bumper;

    void Awake() override;

private:
    float FallbackHeight() const;
};

}  // namespace kuji
