#pragma once
#include "engine/math/Math.h"
#include "game/framework/VDBehaviour.h"

namespace kuji {

// Grows (or shrinks) its node to `finalScale` shortly after it is created.
class RunTimeScale : public VDBehaviour {
public:
    engine::Vec3 finalScale{1.0f};
    float delay = 0.0f;
    float duration = 0.5f;

    void Awake() override;
};

}  // namespace kuji
