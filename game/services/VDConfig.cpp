/*
 * Ties the switches and pacing values of the configuration component to text names for the
 * engine's serialization; the strings are spelled like the members, and changing one breaks the
 * match with data stored under it.
 */
#include "game/services/VDConfig.h"

#include "engine/core/Serialization.h"

namespace Vandrel::GameUtils {

KUJI_REGISTER_COMPONENT(VDConfig) {
    type.Base<engine::Component>()
        .Field("Vibration", &VDConfig::Vibration)
        .Field("SoundEffect", &VDConfig::SoundEffect)
        .Field("SoundMusic", &VDConfig::SoundMusic)
        .Field("Interstitials", &VDConfig::Interstitials)
        .Field("Rewardeds", &VDConfig::Rewardeds)
        .Field("InterstitialInterval", &VDConfig::InterstitialInterval)
        .Field("RewardedRetryDelay", &VDConfig::RewardedRetryDelay)
        .Field("LocalAdDuration", &VDConfig::LocalAdDuration);
}

}  // namespace Vandrel::GameUtils
