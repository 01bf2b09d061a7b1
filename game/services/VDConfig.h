#pragma once
#include "engine/core/Component.h"

namespace Vandrel::GameUtils {

// The services' configuration record, set with the build: master switches and ad pacing.
class VDConfig : public engine::Component {
public:
    bool Vibration = true;
    bool SoundEffect = true;
    bool SoundMusic = true;
    bool Interstitials = true;
    bool Rewardeds = true;
    float InterstitialInterval = 20.0f;
    float RewardedRetryDelay = 2.0f;   // a failed load is retried after this many seconds
    float LocalAdDuration = 5.0f;      // how long the local provider's advertisement runs
};

}  // namespace Vandrel::GameUtils
