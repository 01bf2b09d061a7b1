#pragma once
#include "engine/audio/Haptics.h"

namespace engine {

// A desktop has no vibration motor: impacts are counted and otherwise do nothing.
class DesktopHaptics : public Haptics {
public:
    void Impact(ImpactKind kind) override { ++count_; }
    int ImpactCount() const { return count_; }

private:
    int count_ = 0;
};

}  // namespace engine
