#pragma once
#include <functional>

#include "engine/core/Node.h"
#include "engine/core/EngineLocal.h"
#include "engine/core/Ref.h"
#include "game/services/BaseManager.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace Vandrel::GameUtils {

// Rewarded and interstitial advertisements, served by the local provider: a full-screen overlay
// with a countdown and a close button. The game freezes (time scale 0) while one is visible.
class AdsManager : public BaseManager {
public:
    // How the local provider behaves: ads load and show, never load, or load and fail to show.
    enum class ProviderMode { Ready, None, Fail };
    // Takes effect at once: the live manager asks its provider again.
    static void SetProviderMode(ProviderMode mode);
    static ProviderMode GetProviderMode() { return providerMode_; }

    // The overlay (content).
    engine::Ref<engine::Node> overlay;
    engine::Ref<engine::Text> tTitle;
    engine::Ref<engine::Text> tCountdown;
    engine::Ref<engine::Button> bClose;
    engine::Ref<engine::Node> cover;  // shown behind an interstitial asked with a delay of 0 or more
    float rewardedDuration = 5.0f;    // seconds to watch before the reward is earned
    float interstitialDuration = 3.0f;  // seconds before an interstitial can be closed

    bool IsRewardBasedVideo() const;
    bool ShowRewarded(std::function<void(bool)> callback);
    bool ShowInterstitial(std::function<void()> callback, float delai = -1.0f, bool force = false);
    bool IsInterstitialReady() const;

    bool IsShowing() const { return _showing != Kind::None; }
    bool IsInterstitialPending() const { return _pendingDelay >= 0.0f; }
    bool IsRewardedShowing() const { return _showing == Kind::Rewarded; }
    float InterstitialCooldown() const { return _cooldown; }
    // A rating prompt would hold interstitials back; the local build has none.
    bool ratingPromptVisible = false;

    // Closes the visible advertisement as the close button does.
    void Close();

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    enum class Kind { None, Rewarded, Interstitial };

    void RequestRewarded();
    void RequestInterstitial();
    bool Display(Kind kind);
    void Finish();
    void UpdateCountdown();
    class VDConfig* Config() const;
    class SoundManager* Sound() const;

    static engine::EngineLocal<ProviderMode> providerMode_;

    bool _rewardedReady = false;
    bool _interstitialReady = false;
    float _rewardedRetry = -1.0f;  // seconds (real time) until the next load attempt; < 0 idle
    float _interstitialRetry = -1.0f;
    bool _declinedOnce = false;  // the first request only arms the interstitials
    float _cooldown = 0.0f;
    Kind _showing = Kind::None;
    float _elapsed = 0.0f;
    bool _earned = false;
    float _savedTimeScale = 1.0f;
    float _pendingDelay = -1.0f;  // an interstitial waiting `delai` seconds before it shows
    std::function<void(bool)> _rewardedCallback;
    std::function<void()> _interstitialCallback;
};

}  // namespace Vandrel::GameUtils
