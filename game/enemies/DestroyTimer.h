#pragma once
#include "game/framework/VDBehaviour.h"

namespace kuji {

// Removes its object `timer` seconds after it is created (effects and blasts clear themselves).
class DestroyTimer : public VDBehaviour {
public:
    float timer = 0.0f;

    void Awake() override;
};

}  // namespace kuji
