#pragma once
#include "game/framework/VDBehaviour.h"

namespace kuji {

// The resurrection bonus skill's tomb: it bounces up out of the ground to the ninja's height,
// then releases an undead fighter that joins the fight, and goes.
class EdoTomb : public VDBehaviour {
public:
    static constexpr float RISE_DURATION = 1.0f;
    static constexpr float RELEASE_DELAY = 0.5f;  // after the rise

    void Start() override;
    // Puts the undead fighter in the tomb's place, facing where the ninja faces, and wakes it.
    void Release();
};

}  // namespace kuji
