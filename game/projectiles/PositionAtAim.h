#pragma once
#include "game/framework/VDBehaviour.h"

namespace kuji {

// Keeps its object on the enemy surface at the centre of the player's view, standing on it.
class PositionAtAim : public VDBehaviour {
public:
    static constexpr const char* AIM_LAYER = "Enemy";

    void Update() override;
};

}  // namespace kuji
