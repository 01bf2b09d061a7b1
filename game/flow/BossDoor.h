#pragma once
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "game/framework/VDBehaviour.h"

namespace kuji {

// A boss gate: the padlock turns and flies off, the wings swing open, and the gate leaves its
// stage (so the stage can be cleared) when the left wing has finished.
class BossDoor : public VDBehaviour {
public:
    static constexpr float LOCK_TURN_DURATION = 1.0f;
    static constexpr float PAUSE_BEFORE_OPENING = 0.5f;
    static constexpr float LOCK_FLIGHT_DURATION = 0.5f;
    static constexpr float LOCK_FLIGHT_HEIGHT = 3.0f;
    static constexpr float WINGS_DURATION = 1.0f;
    static constexpr float REMOVAL_DELAY = 5.0f;
    static inline const engine::Vec3 LOCK_LANDING_POINT{5.0f, -2.0f, -5.0f};

    engine::Ref<engine::Node> lockModel;
    engine::Ref<engine::Node> doorLeft;
    engine::Ref<engine::Node> doorRight;

    // Plays once; a second call does nothing.
    void Unlock();
    bool Unlocking() const { return _unlocking; }

private:
    void OpenWings();
    void LeaveStage();

    bool _unlocking = false;
};

}  // namespace kuji
