#include "game/player/SoundCharacter.h"

#include <string>

#include "engine/core/Serialization.h"
#include "engine/math/Random.h"
#include "game/enemies/LevelServices.h"
#include "game/flow/Cam.h"
#include "game/player/Character.h"
#include "game/player/Player.h"
#include "game/services/SoundManager.h"
#include "game/services/VDManager.h"
#include "game/services/VibrationManager.h"

namespace kuji {

using Vandrel::GameUtils::SoundManager;
using Vandrel::GameUtils::VDManager;
using Vandrel::GameUtils::VibrationManager;

namespace {

using Cue = SoundCharacter::Cue;
using Impact = SoundCharacter::Impact;

constexpr SoundCharacter::Vibration kNoVibration{Impact::None, 0.0f};
constexpr SoundCharacter::Vibration Soft(float delta = 0.03f) { return {Impact::Soft, delta}; }
constexpr SoundCharacter::Vibration Medium(float delta = 0.03f) { return {Impact::Medium, delta}; }
constexpr SoundCharacter::Vibration Heavy(float delta = 0.03f) { return {Impact::Heavy, delta}; }
constexpr SoundCharacter::CameraShake kNoShake{};

// Most cues play one effect at full volume with a pitch between 0.8 and 1.2.
constexpr SoundCharacter::Effect Fx(const char* name, float volume = 1.0f, float pitchMin = 0.8f,
                                    float pitchMax = 1.2f) {
    return {name, volume, pitchMin, pitchMax};
}
constexpr Cue Simple(SoundCharacter::Vibration vibration, SoundCharacter::Effect effect) {
    return {vibration, kNoShake, effect, {}};
}

constexpr Cue kLanding = Simple(kNoVibration, Fx("Landing", 1.0f, 1.0f, 1.2f));
constexpr Cue kSign = Simple(kNoVibration, Fx("Sign", 1.0f, 0.9f, 1.2f));
constexpr Cue kCast = Simple(kNoVibration, Fx("Cast", 1.0f, 0.9f, 1.1f));
constexpr Cue kFailCast = Simple(kNoVibration, Fx("FailCast", 1.0f, 1.0f, 1.2f));
constexpr Cue kFireBall = Simple(Soft(2.0f), Fx("FireBall"));
constexpr Cue kLaser = Simple(Medium(), Fx("Laser"));
constexpr Cue kParalysis = Simple(Medium(), Fx("Paralysis"));
constexpr Cue kSinglePistol = Simple(Soft(), Fx("SinglePistol"));
constexpr Cue kInvokeBugs = Simple(Medium(), Fx("Bats"));
constexpr Cue kShootingBalls = Simple(Soft(), Fx("ShootingBalls"));
constexpr Cue kInvokeQueenBugs = Simple(Heavy(), Fx("InvokeQueenBug"));
constexpr Cue kShurikens = Simple(Soft(), Fx("Shurikens"));
constexpr Cue kShurikensImpact = Simple(kNoVibration, Fx("ShurikenImpact", 0.3f));
constexpr Cue kTornado = Simple(kNoVibration, Fx("Tornado"));
constexpr Cue kFirePunch{Heavy(2.0f), {0.5f, 0.0f, 1, 0.15f, 0.03f}, Fx("FirePunch"), {}};
constexpr Cue kBallRaiton = Simple(kNoVibration, Fx("BallRaiton"));
constexpr Cue kBallRaitonLaunch = Simple(Soft(), Fx("Mutation"));
constexpr Cue kBlackHole = Simple(Soft(), Fx("BlackHole"));
constexpr Cue kBubbleBlast = Simple(Soft(), Fx("BubbleBlast"));
constexpr Cue kExplosion = Simple(Heavy(), Fx("Explosion2"));
constexpr Cue kGlove = Simple(kNoVibration, Fx("Glove"));
constexpr Cue kExplosionMeteor = Simple(Heavy(), Fx("ExplosionMeteor"));
constexpr Cue kPowerCharge = Simple(Soft(1.0f), Fx("PowerCharge"));
constexpr Cue kIceCharge = Simple(Soft(1.0f), Fx("ChargeIce", 1.0f, 1.0f, 1.0f));
constexpr Cue kIceExplosion = Simple(Heavy(), Fx("IceExplosion"));
constexpr Cue kExplosionSimple = Simple(Medium(), Fx("Explosion"));
constexpr Cue kResized = Simple(Soft(), Fx("Resized"));
constexpr Cue kBreakArmor = Simple(kNoVibration, Fx("BreakArmor"));
constexpr Cue kFoot = Simple(kNoVibration, Fx("Foot", 0.0f, 0.3f, 1.2f));
constexpr Cue kSmokeNinja = Simple(kNoVibration, Fx("Mutation", 0.5f, 1.1f, 1.6f));
constexpr Cue kKatanaDraw = Simple(kNoVibration, Fx("SaberDraw"));
constexpr Cue kKatanaSwing = Simple(Soft(), Fx("Swing"));
constexpr Cue kLaserMutation = Simple(Soft(), Fx("LaserMutation"));
constexpr Cue kBumper = Simple(Soft(), Fx("Bumper"));
constexpr Cue kCharm = Simple(Soft(), Fx("Charm"));
constexpr Cue kDarkHands = Simple(kNoVibration, Fx("Bumper", 0.5f, 0.3f, 0.6f));
constexpr Cue kDarkHandsLaunch = Simple(Soft(), Fx("Bumper", 0.8f));
constexpr Cue kKunaiRain = Simple(kNoVibration, Fx("Shurikens", 0.5f, 0.3f, 0.7f));
constexpr Cue kKunaiImpact = Simple(kNoVibration, Fx("ShurikenImpact", 0.1f));
constexpr Cue kEdoTensei = Simple(Soft(), Fx("EdoTensei"));
constexpr Cue kCoin = Simple(kNoVibration, Fx("Coin"));
constexpr Cue kSplash{Heavy(2.0f), kNoShake, Fx("Watercanon"), Fx("Splash")};
constexpr Cue kBoost = Simple(kNoVibration, Fx("Boost"));
constexpr Cue kUltimateReady{kNoVibration, kNoShake, Fx("UltimateReady"), Fx("Explosion2")};
constexpr Cue kFireLaser = Simple(Heavy(2.0f), Fx("Flamethrower"));
constexpr Cue kEarthQuake = Simple(kNoVibration, Fx("EarthQuake"));
constexpr Cue kSwordImpact{Heavy(), {0.2f, 0.0f, 1, 0.125f, 0.03f}, Fx("SwordClash"), {}};
constexpr Cue kUnrollingScroll = Simple(kNoVibration, Fx("UnrollingScroll"));

// The one character whose voice jumps higher.
constexpr const char* kHighVoiceLabel = "skin4";
constexpr float kCastDelay = 0.2f;
constexpr float kMutationMaxDistance = 500.0f;

SoundManager* Sounds() {
    VDManager* services = VDBehaviour::vdManager();
    return services ? services->soundManager.Get() : nullptr;
}

float DrawPitch(const SoundCharacter::Effect& effect) {
    return effect.pitchMin == effect.pitchMax ? effect.pitchMin
                                              : engine::Random::Range(effect.pitchMin, effect.pitchMax);
}

}  // namespace

SoundCharacter* SoundCharacter::Of(Player& rig) {
    if (!rig.soundCharacter) rig.soundCharacter = rig.GetNode()->GetComponentInChildren<SoundCharacter>();
    return rig.soundCharacter.Get();
}

void SoundCharacter::Vibrate(const Vibration& vibration) {
    if (vibration.kind == Impact::None) return;
    VDManager* services = vdManager();
    VibrationManager* haptics = services ? services->vibrationManager.Get() : nullptr;
    if (!haptics) return;
    switch (vibration.kind) {
        case Impact::Soft: haptics->SoftImpact(vibration.delta, ""); break;
        case Impact::Medium: haptics->MediumImpact(vibration.delta, ""); break;
        case Impact::Heavy: haptics->HeavyImpact(vibration.delta, ""); break;
        case Impact::None: break;
    }
}

void SoundCharacter::Shake(const CameraShake& shake) {
    if (shake.duration <= 0.0f) return;
    if (Cam* camera = cam()) camera->Shake(shake.duration, shake.delay, shake.repeat, shake.strength, shake.step);
}

void SoundCharacter::PlayEffect(const Effect& effect) {
    if (!effect.name) return;
    float pitch = DrawPitch(effect);
    if (SoundManager* sounds = Sounds()) sounds->PlayEffect(effect.name, effect.volume, pitch, "", 0.03f);
}

void SoundCharacter::Play(const Cue& cue) {
    Vibrate(cue.vibration);
    Shake(cue.shake);
    PlayEffect(cue.first);
    PlayEffect(cue.second);
}

void SoundCharacter::PlayJumpSound() {
    Character* character = level::Hero();
    bool highVoice = character && character->label == kHighVoiceLabel;
    Play(Simple(kNoVibration, highVoice ? Fx("Jumping", 1.0f, 1.5f, 1.7f) : Fx("Jumping", 1.0f, 1.0f, 1.2f)));
}

// Lost if this component goes away within the delay, like any of its delayed callbacks.
void SoundCharacter::PlayCastSound() {
    InvokeCallback(kCastDelay, [] { PlayEffect(kCast.first); });
}

// Positional and keyed by the enemy, so mutations of different enemies do not throttle each other.
void SoundCharacter::PlayMutationSound(engine::Node* parent) {
    Vibrate(Soft());
    SoundManager* sounds = Sounds();
    if (!sounds) return;
    float pitch = engine::Random::Range(1.0f, 1.2f);
    if (!parent) {
        sounds->PlayEffect("Mutation", 1.0f, pitch, "", 0.03f);
        return;
    }
    sounds->PlayEffect("Mutation", 1.0f, pitch, parent, kMutationMaxDistance, false, std::to_string(parent->InstanceId()),
                       0.03f);
}

void SoundCharacter::PlayLandingSound() { Play(kLanding); }
void SoundCharacter::PlaySignSound() { Play(kSign); }
void SoundCharacter::PlayFailCastSound() { Play(kFailCast); }
void SoundCharacter::PlayFireBallSound() { Play(kFireBall); }
void SoundCharacter::PlayLaserSound() { Play(kLaser); }
void SoundCharacter::PlayParalysisSound() { Play(kParalysis); }
void SoundCharacter::PlaySinglePistolSound() { Play(kSinglePistol); }
void SoundCharacter::PlayInvokeBugsSound() { Play(kInvokeBugs); }
void SoundCharacter::PlayShootingBallsSound() { Play(kShootingBalls); }
void SoundCharacter::PlayInvokeQueenBugsSound() { Play(kInvokeQueenBugs); }
void SoundCharacter::PlayShurikensSound() { Play(kShurikens); }
void SoundCharacter::PlayShurikensImpactSound() { Play(kShurikensImpact); }
void SoundCharacter::PlayTornadoSound() { Play(kTornado); }
void SoundCharacter::PlayFirePunchSound() { Play(kFirePunch); }
void SoundCharacter::PlayBallRaitonSound() { Play(kBallRaiton); }
void SoundCharacter::PlayBallRaitonLaunchSound() { Play(kBallRaitonLaunch); }
void SoundCharacter::PlayBlackHoleSound() { Play(kBlackHole); }
void SoundCharacter::PlayBubbleBlastSound() { Play(kBubbleBlast); }
void SoundCharacter::PlayExplosionSound() { Play(kExplosion); }
void SoundCharacter::PlayGloveSound() { Play(kGlove); }
void SoundCharacter::PlayExplosionMeteor() { Play(kExplosionMeteor); }
void SoundCharacter::PlayPowerCharge() { Play(kPowerCharge); }
void SoundCharacter::PlayIceCharge() { Play(kIceCharge); }
void SoundCharacter::PlayIceExplosion() { Play(kIceExplosion); }
void SoundCharacter::PlayExplosionSimple() { Play(kExplosionSimple); }
void SoundCharacter::PlayResized() { Play(kResized); }
void SoundCharacter::PlayBreakArmor() { Play(kBreakArmor); }
void SoundCharacter::PlayFoot() { Play(kFoot); }
void SoundCharacter::PlaySmokeNinja() { Play(kSmokeNinja); }
void SoundCharacter::PlayKatanaDraw() { Play(kKatanaDraw); }
void SoundCharacter::PlayKatanaSwing() { Play(kKatanaSwing); }
void SoundCharacter::PlayLaserMutation() { Play(kLaserMutation); }
void SoundCharacter::PlayBumper() { Play(kBumper); }
void SoundCharacter::PlayCharm() { Play(kCharm); }
void SoundCharacter::PlayDarkHands() { Play(kDarkHands); }
void SoundCharacter::PlayDarkHandsLaunch() { Play(kDarkHandsLaunch); }
void SoundCharacter::PlayKunaiRain() { Play(kKunaiRain); }
void SoundCharacter::PlayKunaiImpact() { Play(kKunaiImpact); }
void SoundCharacter::PlayEdoTensei() { Play(kEdoTensei); }
void SoundCharacter::PlayCoin() { Play(kCoin); }
void SoundCharacter::PlaySplash() { Play(kSplash); }
void SoundCharacter::PlayBoost() { Play(kBoost); }
void SoundCharacter::PlayUltimateReady() { Play(kUltimateReady); }
void SoundCharacter::PlayFireLaser() { Play(kFireLaser); }
void SoundCharacter::PlayEarthQuake() { Play(kEarthQuake); }
void SoundCharacter::PlaySwordImpact() { Play(kSwordImpact); }
void SoundCharacter::PlayUnrollingScroll() { Play(kUnrollingScroll); }

KUJI_REGISTER_COMPONENT(SoundCharacter) {
    using S = SoundCharacter;
    type.Base<VDBehaviour>()
        .Operation("PlayJumpSound", &S::PlayJumpSound)
        .Operation("PlayLandingSound", &S::PlayLandingSound)
        .Operation("PlaySignSound", &S::PlaySignSound)
        .Operation("PlayCastSound", &S::PlayCastSound)
        .Operation("PlayFailCastSound", &S::PlayFailCastSound)
        .Operation("PlayFireBallSound", &S::PlayFireBallSound)
        .Operation("PlayLaserSound", &S::PlayLaserSound)
        .Operation("PlayParalysisSound", &S::PlayParalysisSound)
        .Operation("PlaySinglePistolSound", &S::PlaySinglePistolSound)
        .Operation("PlayMutationSound", &S::PlayMutationSound)
        .Operation("PlayInvokeBugsSound", &S::PlayInvokeBugsSound)
        .Operation("PlayShootingBallsSound", &S::PlayShootingBallsSound)
        .Operation("PlayInvokeQueenBugsSound", &S::PlayInvokeQueenBugsSound)
        .Operation("PlayShurikensSound", &S::PlayShurikensSound)
        .Operation("PlayShurikensImpactSound", &S::PlayShurikensImpactSound)
        .Operation("PlayTornadoSound", &S::PlayTornadoSound)
        .Operation("PlayFirePunchSound", &S::PlayFirePunchSound)
        .Operation("PlayBallRaitonSound", &S::PlayBallRaitonSound)
        .Operation("PlayBallRaitonLaunchSound", &S::PlayBallRaitonLaunchSound)
        .Operation("PlayBlackHoleSound", &S::PlayBlackHoleSound)
        .Operation("PlayBubbleBlastSound", &S::PlayBubbleBlastSound)
        .Operation("PlayExplosionSound", &S::PlayExplosionSound)
        .Operation("PlayGloveSound", &S::PlayGloveSound)
        .Operation("PlayExplosionMeteor", &S::PlayExplosionMeteor)
        .Operation("PlayPowerCharge", &S::PlayPowerCharge)
        .Operation("PlayIceCharge", &S::PlayIceCharge)
        .Operation("PlayIceExplosion", &S::PlayIceExplosion)
        .Operation("PlayExplosionSimple", &S::PlayExplosionSimple)
        .Operation("PlayResized", &S::PlayResized)
        .Operation("PlayBreakArmor", &S::PlayBreakArmor)
        .Operation("PlayFoot", &S::PlayFoot)
        .Operation("PlaySmokeNinja", &S::PlaySmokeNinja)
        .Operation("PlayKatanaDraw", &S::PlayKatanaDraw)
        .Operation("PlayKatanaSwing", &S::PlayKatanaSwing)
        .Operation("PlayLaserMutation", &S::PlayLaserMutation)
        .Operation("PlayBumper", &S::PlayBumper)
        .Operation("PlayCharm", &S::PlayCharm)
        .Operation("PlayDarkHands", &S::PlayDarkHands)
        .Operation("PlayDarkHandsLaunch", &S::PlayDarkHandsLaunch)
        .Operation("PlayKunaiRain", &S::PlayKunaiRain)
        .Operation("PlayKunaiImpact", &S::PlayKunaiImpact)
        .Operation("PlayEdoTensei", &S::PlayEdoTensei)
        .Operation("PlayCoin", &S::PlayCoin)
        .Operation("PlaySplash", &S::PlaySplash)
        .Operation("PlayBoost", &S::PlayBoost)
        .Operation("PlayUltimateReady", &S::PlayUltimateReady)
        .Operation("PlayFireLaser", &S::PlayFireLaser)
        .Operation("PlayEarthQuake", &S::PlayEarthQuake)
        .Operation("PlaySwordImpact", &S::PlaySwordImpact)
        .Operation("PlayUnrollingScroll", &S::PlayUnrollingScroll);
}

}  // namespace kuji
