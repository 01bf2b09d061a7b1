/*
 * Gives each engine one current vibration device, with a desktop device that counts impacts
 * standing in while the stored pointer is null, and lets a recorder swap itself in and out.
 */
#include "engine/audio/Haptics.h"

#include "engine/audio/DesktopHaptics.h"
#include "engine/audio/RecordingHaptics.h"
#include "engine/core/EngineLocal.h"

namespace engine {

namespace {
EngineLocal<Haptics*> current{nullptr};  // each engine drives its own device
EngineLocal<DesktopHaptics> desktop;  // counts each engine's impacts apart

DesktopHaptics& Desktop() { return desktop.Value(); }
}  // namespace

const char* ImpactKindName(ImpactKind kind) {
    switch (kind) {
        case ImpactKind::Light: return "Light";
        case ImpactKind::Soft: return "Soft";
        case ImpactKind::Medium: return "Medium";
        case ImpactKind::Heavy: return "Heavy";
    }
    return "Medium";
}

Haptics& Haptics::Device() { return *current ? **current : Desktop(); }
Haptics* Haptics::SetDevice(Haptics* device) {
    Haptics* previous = *current;
    current = device;
    return previous;
}

RecordingHaptics::RecordingHaptics(bool install) : installed_(install) {
    if (install) previous_ = Haptics::SetDevice(this);
}

RecordingHaptics::~RecordingHaptics() {
    // Restoring depends on this recorder still being current, so one destroyed after another
    // device was installed over it leaves that newer device in place.
    if (installed_ && &Haptics::Device() == this) Haptics::SetDevice(previous_);
}

}  // namespace engine
