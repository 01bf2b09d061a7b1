#pragma once

namespace engine {

enum class ImpactKind { Light, Soft, Medium, Heavy };

// "Light", "Soft", "Medium", "Heavy".
const char* ImpactKindName(ImpactKind kind);

// The phone's vibration motor: short impacts of four strengths. The game reaches the current
// device through Device(); the default is the desktop one, tests install a recorder.
class Haptics {
public:
    virtual ~Haptics() = default;
    virtual void Impact(ImpactKind kind) = 0;

    static Haptics& Device();
    // Installs `device` (not owned; null puts the desktop device back) and returns the device
    // installed before (null for the desktop one).
    static Haptics* SetDevice(Haptics* device);
};

}  // namespace engine
