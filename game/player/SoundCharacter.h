#pragma once
#include "engine/core/Node.h"
#include "game/framework/VDBehaviour.h"

namespace kuji {

class Player;

// The character's named action cues: each gives an optional haptic impact and camera shake, then
// plays its sound effects with a fixed volume and a pitch drawn from a range, so repeated cues
// vary. Every cue is a registered operation, so animation events call it by name.
class SoundCharacter : public VDBehaviour {
public:
    enum class Impact { None, Soft, Medium, Heavy };
    struct Vibration {
        Impact kind = Impact::None;
        float delta = 0.03f;
    };
    struct CameraShake {
        float duration = 0.0f;  // 0: no shake
        float delay = 0.0f;
        int repeat = 1;
        float strength = 0.0f;
        float step = 0.03f;
    };
    struct Effect {
        const char* name = nullptr;  // null: no effect in this slot
        float volume = 1.0f;
        float pitchMin = 1.0f;
        float pitchMax = 1.0f;
    };
    struct Cue {
        Vibration vibration;
        CameraShake shake;
        Effect first;
        Effect second;
    };

    // The rig's cue component; when the reference is empty (the character it sat on was rebuilt)
    // it is refilled with the first one on the rig or below it. Null when there is none.
    static SoundCharacter* Of(Player& rig);

    // Plays one cue: vibration, then shake, then the effects in order.
    void Play(const Cue& cue);

    void PlayJumpSound();
    void PlayLandingSound();
    void PlaySignSound();
    void PlayCastSound();
    void PlayFailCastSound();
    void PlayFireBallSound();
    void PlayLaserSound();
    void PlayParalysisSound();
    void PlaySinglePistolSound();
    void PlayMutationSound(engine::Node* parent);
    void PlayInvokeBugsSound();
    void PlayShootingBallsSound();
    void PlayInvokeQueenBugsSound();
    void PlayShurikensSound();
    void PlayShurikensImpactSound();
    void PlayTornadoSound();
    void PlayFirePunchSound();
    void PlayBallRaitonSound();
    void PlayBallRaitonLaunchSound();
    void PlayBlackHoleSound();
    void PlayBubbleBlastSound();
    void PlayExplosionSound();
    void PlayGloveSound();
    void PlayExplosionMeteor();
    void PlayPowerCharge();
    void PlayIceCharge();
    void PlayIceExplosion();
    void PlayExplosionSimple();
    void PlayResized();
    void PlayBreakArmor();
    void PlayFoot();
    void PlaySmokeNinja();
    void PlayKatanaDraw();
    void PlayKatanaSwing();
    void PlayLaserMutation();
    void PlayBumper();
    void PlayCharm();
    void PlayDarkHands();
    void PlayDarkHandsLaunch();
    void PlayKunaiRain();
    void PlayKunaiImpact();
    void PlayEdoTensei();
    void PlayCoin();
    void PlaySplash();
    void PlayBoost();
    void PlayUltimateReady();
    void PlayFireLaser();
    void PlayEarthQuake();
    void PlaySwordImpact();
    void PlayUnrollingScroll();

private:
    static void Vibrate(const Vibration& vibration);
    static void Shake(const CameraShake& shake);
    // Flat effect, key "" and delta 0.03; the pitch is drawn from the effect's range.
    static void PlayEffect(const Effect& effect);
};

}  // namespace kuji
