/*
 * Plays haptic impacts, throttled per channel. The four strengths pass their own kind and channel
 * prefix to Impact, which checks the switches, then the channel's next permitted time, and then
 * drives the device.
 */
#include "game/services/VibrationManager.h"

#include "engine/audio/Haptics.h"
#include "engine/core/Serialization.h"
#include "engine/core/Time.h"
#include "game/services/VDConfig.h"
#include "game/services/VDDataManager.h"
#include "game/services/VDManager.h"

namespace Vandrel::GameUtils {

bool VibrationManager::Allowed() const {
    // Both the build's switch and the player's must be on; a missing manager, configuration or
    // data manager counts as on.
    VDManager* services = VDManager::instance.Get();
    if (services && services->vdConfig && !services->vdConfig->Vibration) return false;
    if (services && services->dataManager && !services->dataManager->IsVibrationOn()) return false;
    return true;
}

void VibrationManager::Impact(engine::ImpactKind kind, const char* channelPrefix, float delta, const std::string& key) {
    if (!Allowed()) return;
    std::string channel = channelPrefix + key;
    float now = static_cast<float>(engine::Time::GameTime());
    auto found = _nextTime.find(channel);
    // A dropped call leaves the stored time alone. With a delta of 0.03, an impact at 1.00 blocks
    // one at 1.02, and one at 1.04 plays.
    if (found != _nextTime.end() && now < found->second) return;
    _nextTime[channel] = now + delta;
    engine::Haptics::Device().Impact(kind);
}

void VibrationManager::LightImpact(float delta, const std::string& key) {
    Impact(engine::ImpactKind::Light, "LightImpact-", delta, key);
}
void VibrationManager::SoftImpact(float delta, const std::string& key) {
    Impact(engine::ImpactKind::Soft, "SoftImpact-", delta, key);
}
void VibrationManager::MediumImpact(float delta, const std::string& key) {
    Impact(engine::ImpactKind::Medium, "MediumImpact-", delta, key);
}
void VibrationManager::HeavyImpact(float delta, const std::string& key) {
    Impact(engine::ImpactKind::Heavy, "HeavyImpact-", delta, key);
}

KUJI_REGISTER_COMPONENT(VibrationManager) { type.Base<BaseManager>(); }

}  // namespace Vandrel::GameUtils
