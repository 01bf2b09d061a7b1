/*
 * Simulates rewarded and interstitial advertisements with an in-game overlay, letting one run at a
 * time. A show call checks readiness, keeps the caller's callback, pauses the music and opens the
 * overlay through Display; Update then advances the timers, and Close leads to Finish, which
 * restores time and music and answers the caller. `_showing` and `_pendingDelay` together tell
 * whether the overlay is in use or about to be, so new requests are refused while either is
 * active.
 */
#include "game/services/AdsManager.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Serialization.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/services/I18nManager.h"
#include "game/services/SoundManager.h"
#include "game/services/VDConfig.h"
#include "game/services/VDManager.h"

namespace Vandrel::GameUtils {

engine::EngineLocal<AdsManager::ProviderMode> AdsManager::providerMode_{AdsManager::ProviderMode::Ready};

namespace {

// Falls back to the key itself when there is no translation service, so the text is never blank
// for that reason.
std::string Localised(const std::string& key) {
    VDManager* services = VDManager::instance.Get();
    if (services && services->i18nManager) return services->i18nManager->GetString(key);
    return key;
}

// Replaces only the first placeholder; a text without one is returned unchanged.
std::string Format(std::string text, int seconds) {
    size_t at = text.find("{0}");
    if (at != std::string::npos) text.replace(at, 3, std::to_string(seconds));
    return text;
}

}  // namespace

void AdsManager::SetProviderMode(ProviderMode mode) {
    providerMode_ = mode;
    VDManager* services = VDManager::instance.Get();
    if (AdsManager* live = services ? services->adsManager.Get() : nullptr) {
        // Readiness is worked out again for the new mode at once, except for a kind that is on
        // screen, which Finish requests anew when it closes.
        if (!live->IsRewardedShowing()) live->RequestRewarded();
        if (live->_showing != Kind::Interstitial) live->RequestInterstitial();
    }
}

VDConfig* AdsManager::Config() const {
    VDManager* services = VDManager::instance.Get();
    return services ? services->vdConfig.Get() : nullptr;
}

SoundManager* AdsManager::Sound() const {
    VDManager* services = VDManager::instance.Get();
    return services ? services->soundManager.Get() : nullptr;
}

void AdsManager::Awake() {
    if (overlay) overlay->SetActive(false);
    if (cover) cover->SetActive(false);
    RequestRewarded();
    RequestInterstitial();
    // The cooldown starts full, so an unforced interstitial can't appear right after startup.
    _cooldown = Config() ? Config()->InterstitialInterval : 20.0f;
}

void AdsManager::Start() {
    if (engine::Button* close = bClose.Get()) close->AddListener([this] { Close(); }, this);
}

void AdsManager::RequestRewarded() {
    // Fail mode still counts as ready: it is Display that refuses there, which exercises the path
    // of an accepted but unshown advertisement. In None mode a retry is timed instead, and -1
    // means no retry is waiting.
    _rewardedReady = providerMode_ != ProviderMode::None;
    _rewardedRetry = _rewardedReady ? -1.0f : (Config() ? Config()->RewardedRetryDelay : 2.0f);
}

void AdsManager::RequestInterstitial() {
    _interstitialReady = providerMode_ != ProviderMode::None;
    _interstitialRetry = _interstitialReady ? -1.0f : (Config() ? Config()->RewardedRetryDelay : 2.0f);
}

bool AdsManager::IsRewardBasedVideo() const {
    // Without a config, rewarded advertisements count as enabled.
    bool enabled = !Config() || Config()->Rewardeds;
    // Not while another advertisement is on screen or waiting to come up.
    return enabled && _rewardedReady && _showing == Kind::None && _pendingDelay < 0.0f;
}

bool AdsManager::IsInterstitialReady() const { return _interstitialReady; }

// Returns whether the request was accepted, not whether a reward was earned. That comes through
// the callback, which on a display failure has already run with false by the time this returns
// true.
bool AdsManager::ShowRewarded(std::function<void(bool)> callback) {
    if (!IsRewardBasedVideo()) {
        // The caller hears at once; an advertisement already on screen keeps its own caller,
        // who is still owed an answer.
        if (callback) callback(false);
        return false;
    }
    _rewardedCallback = std::move(callback);
    if (SoundManager* sound = Sound()) sound->PauseMusic();
    _earned = false;
    if (!Display(Kind::Rewarded)) {
        // Accepted but not shown: the caller still hears exactly once, without a reward.
        engine::Log::Warning("[ADS] rewarded advertisement failed to display");
        if (SoundManager* sound = Sound()) sound->ResumeMusic();
        RequestRewarded();
        // Moved to a local and cleared before the call, so a callback that asks for another
        // advertisement can store its own without having it wiped.
        auto report = std::move(_rewardedCallback);
        _rewardedCallback = nullptr;
        if (report) report(false);
    }
    return true;
}

// `force` skips only the cooldown; the other conditions still hold. A refused caller is answered
// before the return, so game flow waiting on the callback continues either way.
bool AdsManager::ShowInterstitial(std::function<void()> callback, float delai, bool force) {
    bool enabled = !Config() || Config()->Interstitials;
    bool allowed = _declinedOnce && enabled && !ratingPromptVisible && (_cooldown <= 0.0f || force) &&
                   _interstitialReady && _showing == Kind::None && _pendingDelay < 0.0f;
    if (!allowed) {
        // No interstitial is allowed until a call has been refused, and this is where that refusal
        // is recorded. It holds for forced calls too.
        _declinedOnce = true;
        if (callback) callback();
        return false;
    }
    // A delay of 0 or more raises the cover immediately, a negative one leaves it alone. Only a
    // delay above 0 postpones the display, which Update then performs.
    if (delai >= 0.0f && cover) cover->SetActive(true);
    if (SoundManager* sound = Sound()) sound->PauseMusic();
    _interstitialCallback = std::move(callback);
    if (delai > 0.0f) {
        _pendingDelay = delai;
        return true;
    }
    if (!Display(Kind::Interstitial)) {
        engine::Log::Warning("[ADS] interstitial advertisement failed to display");
        // Finish acts on `_showing` and restores the saved time scale, so both are filled in as if
        // the advertisement had run. It then lowers the cover, resumes the music, restarts the
        // cooldown and answers the caller.
        _showing = Kind::Interstitial;
        _savedTimeScale = engine::Time::TimeScale();
        Finish();
    }
    return true;
}

bool AdsManager::Display(Kind kind) {
    // Refusing comes before any state changes, so callers clean up only what they set themselves.
    if (providerMode_ == ProviderMode::Fail || !overlay) return false;
    if (kind == Kind::Rewarded)
        _rewardedReady = false;
    else
        _interstitialReady = false;
    _showing = kind;
    _elapsed = 0.0f;
    // The scale has to be saved before it is zeroed, since Finish puts this value back and would
    // otherwise leave the game frozen.
    _savedTimeScale = engine::Time::TimeScale();
    engine::Time::SetTimeScale(0.0f);
    overlay->SetActive(true);
    if (tTitle) tTitle->SetText(Localised("AD_TITLE"));
    UpdateCountdown();
    return true;
}

void AdsManager::UpdateCountdown() {
    engine::Text* text = tCountdown.Get();
    if (!text) return;
    if (_showing == Kind::Rewarded) {
        // Rounding up keeps the number above zero until the time is over: with 1.8 seconds left it
        // shows 2.
        int left = static_cast<int>(std::ceil(std::max(0.0f, rewardedDuration - _elapsed)));
        text->SetText(_earned ? Localised("AD_REWARD_EARNED") : Format(Localised("AD_REWARD_IN"), left));
    } else if (_showing == Kind::Interstitial) {
        int left = static_cast<int>(std::ceil(std::max(0.0f, interstitialDuration - _elapsed)));
        text->SetText(left > 0 ? Format(Localised("AD_CLOSE_IN"), left) : Localised("AD_CLOSE"));
    }
    if (engine::Button* close = bClose.Get())
        close->SetInteractable(_showing == Kind::Rewarded || _elapsed >= interstitialDuration);
}

void AdsManager::Close() {
    if (_showing == Kind::None) return;
    // The same rule as on the button, repeated because Close is also a registered operation and
    // can be called without it.
    if (_showing == Kind::Interstitial && _elapsed < interstitialDuration) return;
    Finish();
}

void AdsManager::Finish() {
    Kind was = _showing;
    // State is cleared and the next advertisement requested before the callback runs, so the
    // callback may open another one straight away.
    _showing = Kind::None;
    if (overlay) overlay->SetActive(false);
    engine::Time::SetTimeScale(_savedTimeScale);
    if (SoundManager* sound = Sound()) sound->ResumeMusic();
    if (was == Kind::Rewarded) {
        RequestRewarded();
        auto report = std::move(_rewardedCallback);
        _rewardedCallback = nullptr;
        if (report) report(_earned);
    } else if (was == Kind::Interstitial) {
        RequestInterstitial();
        if (cover) cover->SetActive(false);
        auto report = std::move(_interstitialCallback);
        _interstitialCallback = nullptr;
        // The cooldown counts from the closing of the advertisement, not from its opening.
        _cooldown = Config() ? Config()->InterstitialInterval : 20.0f;
        if (report) report();
    }
}

void AdsManager::Update() {
    // Real time is needed because Display sets the time scale to 0, which would stop a scaled
    // countdown for good.
    float realDt = engine::Time::UnscaledDeltaTime();
    // A retry fires once when its timer drops below zero; the request then either sets it to -1 or
    // starts a new wait.
    if (_rewardedRetry >= 0.0f && (_rewardedRetry -= realDt) < 0.0f) RequestRewarded();
    if (_interstitialRetry >= 0.0f && (_interstitialRetry -= realDt) < 0.0f) RequestInterstitial();
    // The cooldown runs on game time, so it stands still while the game is paused and while an
    // advertisement is showing or pending.
    if (_showing == Kind::None && _pendingDelay < 0.0f) _cooldown = std::max(0.0f, _cooldown - engine::Time::DeltaTime());
    if (_pendingDelay >= 0.0f) {
        _pendingDelay -= realDt;
        if (_pendingDelay < 0.0f && !Display(Kind::Interstitial)) {
            _showing = Kind::Interstitial;
            _savedTimeScale = engine::Time::TimeScale();
            Finish();
        }
    }
    if (_showing == Kind::None) return;
    _elapsed += realDt;
    // The reward is only noted here; the caller learns of it when the player closes the overlay.
    if (_showing == Kind::Rewarded && _elapsed >= rewardedDuration) _earned = true;
    UpdateCountdown();
}

KUJI_REGISTER_COMPONENT(AdsManager) {
    type.Base<BaseManager>()
        .Field("overlay", &AdsManager::overlay)
        .Field("tTitle", &AdsManager::tTitle)
        .Field("tCountdown", &AdsManager::tCountdown)
        .Field("bClose", &AdsManager::bClose)
        .Field("cover", &AdsManager::cover)
        .Field("rewardedDuration", &AdsManager::rewardedDuration)
        .Field("interstitialDuration", &AdsManager::interstitialDuration)
        .Operation("Close", &AdsManager::Close);
}

}  // namespace Vandrel::GameUtils
