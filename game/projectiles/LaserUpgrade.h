#pragma once
#include "game/framework/VDBehaviour.h"

namespace kuji {

// The laser beam for its stored level: its length and its collider's radius from the tuning.
class LaserUpgrade : public VDBehaviour {
public:
    void Awake() override;
};

}  // namespace kuji
