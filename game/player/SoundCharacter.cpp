/*
 * Turns named character actions into haptics, camera shake and sound. Most actions are a constant
 * Cue handed to Play, which sends its parts to the vibration manager, the camera and the sound
 * manager in turn; a part whose service is missing is skipped while the rest still run. Jump, cast
 * and mutation need more than a constant: a voice chosen by character, a delay, and a position in
 * the world. The constants hold no state, so the only thing that differs between two plays of a
 * cue is the drawn pitch. The registration at the end exposes the actions by name.
 */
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

// Vibrate returns at once for this kind, so the delta of 0 is never used.
constexpr SoundCharacter::Vibration NO_VIBRATION{Impact::None, 0.0f};
// The delta is passed unchanged to the vibration manager. Most cues keep 0.03, while a few, such
// as FIRE_BALL with 2.0 and POWER_CHARGE with 1.0, set a far larger one.
constexpr SoundCharacter::Vibration Soft(float delta = 0.03f) { return {Impact::Soft, delta}; }
constexpr SoundCharacter::Vibration Medium(float delta = 0.03f) { return {Impact::Medium, delta}; }
constexpr SoundCharacter::Vibration Heavy(float delta = 0.03f) { return {Impact::Heavy, delta}; }
// All defaults, and the default duration of 0 is what makes Shake do nothing.
constexpr SoundCharacter::CameraShake NO_SHAKE{};

// Most cues play one effect at full volume with a pitch between 0.8 and 1.2.
constexpr SoundCharacter::Effect Fx(const char* name, float volume = 1.0f, float pitchMin = 0.8f,
                                    float pitchMax = 1.2f) {
    return {name, volume, pitchMin, pitchMax};
}
// Builds a cue with one effect and no shake. The empty braces leave the second effect with a null
// name, which PlayEffect skips; a cue that needs a shake or two effects has to be written out in
// full, as FIRE_PUNCH and SPLASH are.
constexpr Cue Simple(SoundCharacter::Vibration vibration, SoundCharacter::Effect effect) {
    return {vibration, NO_SHAKE, effect, {}};
}

constexpr Cue LANDING = Simple(NO_VIBRATION, Fx("Landing", 1.0f, 1.0f, 1.2f));
constexpr Cue SIGN = Simple(NO_VIBRATION, Fx("Sign", 1.0f, 0.9f, 1.2f));
// PlayCastSound plays only the first effect of this cue and never passes it to Play, so a
// vibration, shake or second effect added here would not be noticed.
constexpr Cue CAST = Simple(NO_VIBRATION, Fx("Cast", 1.0f, 0.9f, 1.1f));
constexpr Cue FAIL_CAST = Simple(NO_VIBRATION, Fx("FailCast", 1.0f, 1.0f, 1.2f));
constexpr Cue FIRE_BALL = Simple(Soft(2.0f), Fx("FireBall"));
constexpr Cue LASER = Simple(Medium(), Fx("Laser"));
constexpr Cue PARALYSIS = Simple(Medium(), Fx("Paralysis"));
constexpr Cue SINGLE_PISTOL = Simple(Soft(), Fx("SinglePistol"));
constexpr Cue INVOKE_BUGS = Simple(Medium(), Fx("Bats"));
constexpr Cue SHOOTING_BALLS = Simple(Soft(), Fx("ShootingBalls"));
constexpr Cue INVOKE_QUEEN_BUGS = Simple(Heavy(), Fx("InvokeQueenBug"));
constexpr Cue SHURIKENS = Simple(Soft(), Fx("Shurikens"));
// Quieter than the throw itself at 0.3 of full volume; KUNAI_IMPACT uses the same effect at 0.1.
constexpr Cue SHURIKENS_IMPACT = Simple(NO_VIBRATION, Fx("ShurikenImpact", 0.3f));
constexpr Cue TORNADO = Simple(NO_VIBRATION, Fx("Tornado"));
// The shake values follow the field order of CameraShake: duration 0.5, delay 0, one repeat,
// strength 0.15, step 0.03.
constexpr Cue FIRE_PUNCH{Heavy(2.0f), {0.5f, 0.0f, 1, 0.15f, 0.03f}, Fx("FirePunch"), {}};
constexpr Cue BALL_RAITON = Simple(NO_VIBRATION, Fx("BallRaiton"));
// Shares the "Mutation" effect with SMOKE_NINJA and PlayMutationSound, so replacing that sound
// changes all three.
constexpr Cue BALL_RAITON_LAUNCH = Simple(Soft(), Fx("Mutation"));
constexpr Cue BLACK_HOLE = Simple(Soft(), Fx("BlackHole"));
constexpr Cue BUBBLE_BLAST = Simple(Soft(), Fx("BubbleBlast"));
constexpr Cue EXPLOSION = Simple(Heavy(), Fx("Explosion2"));
constexpr Cue GLOVE = Simple(NO_VIBRATION, Fx("Glove"));
constexpr Cue EXPLOSION_METEOR = Simple(Heavy(), Fx("ExplosionMeteor"));
constexpr Cue POWER_CHARGE = Simple(Soft(1.0f), Fx("PowerCharge"));
// Equal pitch bounds make DrawPitch return exactly 1.0, so this cue sounds the same each time.
constexpr Cue ICE_CHARGE = Simple(Soft(1.0f), Fx("ChargeIce", 1.0f, 1.0f, 1.0f));
constexpr Cue ICE_EXPLOSION = Simple(Heavy(), Fx("IceExplosion"));
constexpr Cue EXPLOSION_SIMPLE = Simple(Medium(), Fx("Explosion"));
constexpr Cue RESIZED = Simple(Soft(), Fx("Resized"));
constexpr Cue BREAK_ARMOR = Simple(NO_VIBRATION, Fx("BreakArmor"));
constexpr Cue FOOT = Simple(NO_VIBRATION, Fx("Foot", 0.0f, 0.3f, 1.2f));
// Told apart from the other uses of "Mutation" by half volume and a higher range, 1.1 to 1.6.
constexpr Cue SMOKE_NINJA = Simple(NO_VIBRATION, Fx("Mutation", 0.5f, 1.1f, 1.6f));
constexpr Cue KATANA_DRAW = Simple(NO_VIBRATION, Fx("SaberDraw"));
constexpr Cue KATANA_SWING = Simple(Soft(), Fx("Swing"));
constexpr Cue LASER_MUTATION = Simple(Soft(), Fx("LaserMutation"));
constexpr Cue BUMPER = Simple(Soft(), Fx("Bumper"));
constexpr Cue CHARM = Simple(Soft(), Fx("Charm"));
// The "Bumper" effect at half volume and a pitch of 0.3 to 0.6, well below the 0.8 to 1.2 that
// BUMPER and DARK_HANDS_LAUNCH draw from.
constexpr Cue DARK_HANDS = Simple(NO_VIBRATION, Fx("Bumper", 0.5f, 0.3f, 0.6f));
constexpr Cue DARK_HANDS_LAUNCH = Simple(Soft(), Fx("Bumper", 0.8f));
// Reuses the "Shurikens" effect, quieter and lower than SHURIKENS, and without its soft vibration.
constexpr Cue KUNAI_RAIN = Simple(NO_VIBRATION, Fx("Shurikens", 0.5f, 0.3f, 0.7f));
constexpr Cue KUNAI_IMPACT = Simple(NO_VIBRATION, Fx("ShurikenImpact", 0.1f));
constexpr Cue EDO_TENSEI = Simple(Soft(), Fx("EdoTensei"));
constexpr Cue COIN = Simple(NO_VIBRATION, Fx("Coin"));
// Both effects start in the same Play call, one right after the other, and each draws its own
// pitch.
constexpr Cue SPLASH{Heavy(2.0f), NO_SHAKE, Fx("Watercanon"), Fx("Splash")};
constexpr Cue BOOST = Simple(NO_VIBRATION, Fx("Boost"));
constexpr Cue ULTIMATE_READY{NO_VIBRATION, NO_SHAKE, Fx("UltimateReady"), Fx("Explosion2")};
constexpr Cue FIRE_LASER = Simple(Heavy(2.0f), Fx("Flamethrower"));
constexpr Cue EARTH_QUAKE = Simple(NO_VIBRATION, Fx("EarthQuake"));
constexpr Cue SWORD_IMPACT{Heavy(), {0.2f, 0.0f, 1, 0.125f, 0.03f}, Fx("SwordClash"), {}};
constexpr Cue UNROLLING_SCROLL = Simple(NO_VIBRATION, Fx("UnrollingScroll"));

// The one character whose voice jumps higher.
constexpr const char* HIGH_VOICE_LABEL = "skin4";
constexpr float CAST_DELAY = 0.2f;
// Distance limit handed to the sound manager for the positional mutation sound; the flat effects
// have none.
constexpr float MUTATION_MAX_DISTANCE = 500.0f;

// Null when either the services object or its sound manager is missing, so callers test the result
// and stay silent.
SoundManager* Sounds() {
    VDManager* services = VDBehaviour::vdManager();
    return services ? services->soundManager.Get() : nullptr;
}

// Equal bounds give a fixed pitch without drawing a random number; otherwise the pitch falls
// within the range, for example between 0.8 and 1.2 for the default cue.
float DrawPitch(const SoundCharacter::Effect& effect) {
    return effect.pitchMin == effect.pitchMax ? effect.pitchMin
                                              : engine::Random::Range(effect.pitchMin, effect.pitchMax);
}

}  // namespace

// Searches only while the stored reference is empty. A miss is not remembered, so each later call
// searches again until a component turns up.
SoundCharacter* SoundCharacter::Of(Player& rig) {
    if (!rig.soundCharacter) rig.soundCharacter = rig.GetNode()->GetComponentInChildren<SoundCharacter>();
    return rig.soundCharacter.Get();
}

void SoundCharacter::Vibrate(const Vibration& vibration) {
    // Leaves before looking up any service. The None case in the switch below is therefore
    // unreachable and just keeps every enumerator named.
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
    // A duration of 0 or less turns the shake off whatever the other fields hold.
    if (shake.duration <= 0.0f) return;
    if (Cam* camera = cam()) camera->Shake(shake.duration, shake.delay, shake.repeat, shake.strength, shake.step);
}

// Static like Vibrate and Shake, which lets the delayed callback of PlayCastSound call it without
// capturing the component.
void SoundCharacter::PlayEffect(const Effect& effect) {
    if (!effect.name) return;
    // Drawn before the sound manager is looked up, so a named effect with a pitch range uses up a
    // random number even when nothing can be played.
    float pitch = DrawPitch(effect);
    if (SoundManager* sounds = Sounds()) sounds->PlayEffect(effect.name, effect.volume, pitch, "", 0.03f);
}

// Starts everything in one call without waiting for any part to finish. Empty parts cost nothing,
// since each helper returns early on them.
void SoundCharacter::Play(const Cue& cue) {
    Vibrate(cue.vibration);
    Shake(cue.shake);
    PlayEffect(cue.first);
    PlayEffect(cue.second);
}

// Builds its cue on the spot because the pitch depends on the level's current hero. The label
// "skin4" gives 1.5 to 1.7; any other label, or no hero at all, gives 1.0 to 1.2.
void SoundCharacter::PlayJumpSound() {
    Character* character = level::Hero();
    bool highVoice = character && character->label == HIGH_VOICE_LABEL;
    Play(Simple(NO_VIBRATION, highVoice ? Fx("Jumping", 1.0f, 1.5f, 1.7f) : Fx("Jumping", 1.0f, 1.0f, 1.2f)));
}

// Lost if this component goes away within the delay, like any of its delayed callbacks.
void SoundCharacter::PlayCastSound() {
    // Captures nothing: CAST is a constant of this file and PlayEffect is static. The pitch is
    // drawn when the delay ends, not when the cast begins.
    InvokeCallback(CAST_DELAY, [] { PlayEffect(CAST.first); });
}

// Positional and keyed by the enemy, so mutations of different enemies do not throttle each other.
void SoundCharacter::PlayMutationSound(engine::Node* parent) {
    // Comes before the sound manager check, so the haptic impact is given even when there is no
    // sound.
    Vibrate(Soft());
    SoundManager* sounds = Sounds();
    if (!sounds) return;
    float pitch = engine::Random::Range(1.0f, 1.2f);
    // Without an enemy there is no position and no id to key by, so the effect plays flat with the
    // empty key that the ordinary cues use.
    if (!parent) {
        sounds->PlayEffect("Mutation", 1.0f, pitch, "", 0.03f);
        return;
    }
    // The instance id becomes the key: enemies with ids 41 and 42 use "41" and "42", and so are
    // limited separately.
    sounds->PlayEffect("Mutation", 1.0f, pitch, parent, MUTATION_MAX_DISTANCE, false, std::to_string(parent->InstanceId()),
                       0.03f);
}

// From here on each method hands its constant to Play. A new cue takes four matching edits: the
// constant above, the declaration in the header, the method here and its entry in the registration
// below.
void SoundCharacter::PlayLandingSound() { Play(LANDING); }
void SoundCharacter::PlaySignSound() { Play(SIGN); }
void SoundCharacter::PlayFailCastSound() { Play(FAIL_CAST); }
void SoundCharacter::PlayFireBallSound() { Play(FIRE_BALL); }
void SoundCharacter::PlayLaserSound() { Play(LASER); }
void SoundCharacter::PlayParalysisSound() { Play(PARALYSIS); }
void SoundCharacter::PlaySinglePistolSound() { Play(SINGLE_PISTOL); }
void SoundCharacter::PlayInvokeBugsSound() { Play(INVOKE_BUGS); }
void SoundCharacter::PlayShootingBallsSound() { Play(SHOOTING_BALLS); }
void SoundCharacter::PlayInvokeQueenBugsSound() { Play(INVOKE_QUEEN_BUGS); }
void SoundCharacter::PlayShurikensSound() { Play(SHURIKENS); }
void SoundCharacter::PlayShurikensImpactSound() { Play(SHURIKENS_IMPACT); }
void SoundCharacter::PlayTornadoSound() { Play(TORNADO); }
void SoundCharacter::PlayFirePunchSound() { Play(FIRE_PUNCH); }
void SoundCharacter::PlayBallRaitonSound() { Play(BALL_RAITON); }
void SoundCharacter::PlayBallRaitonLaunchSound() { Play(BALL_RAITON_LAUNCH); }
void SoundCharacter::PlayBlackHoleSound() { Play(BLACK_HOLE); }
void SoundCharacter::PlayBubbleBlastSound() { Play(BUBBLE_BLAST); }
void SoundCharacter::PlayExplosionSound() { Play(EXPLOSION); }
void SoundCharacter::PlayGloveSound() { Play(GLOVE); }
void SoundCharacter::PlayExplosionMeteor() { Play(EXPLOSION_METEOR); }
void SoundCharacter::PlayPowerCharge() { Play(POWER_CHARGE); }
void SoundCharacter::PlayIceCharge() { Play(ICE_CHARGE); }
void SoundCharacter::PlayIceExplosion() { Play(ICE_EXPLOSION); }
void SoundCharacter::PlayExplosionSimple() { Play(EXPLOSION_SIMPLE); }
void SoundCharacter::PlayResized() { Play(RESIZED); }
void SoundCharacter::PlayBreakArmor() { Play(BREAK_ARMOR); }
void SoundCharacter::PlayFoot() { Play(FOOT); }
void SoundCharacter::PlaySmokeNinja() { Play(SMOKE_NINJA); }
void SoundCharacter::PlayKatanaDraw() { Play(KATANA_DRAW); }
void SoundCharacter::PlayKatanaSwing() { Play(KATANA_SWING); }
void SoundCharacter::PlayLaserMutation() { Play(LASER_MUTATION); }
void SoundCharacter::PlayBumper() { Play(BUMPER); }
void SoundCharacter::PlayCharm() { Play(CHARM); }
void SoundCharacter::PlayDarkHands() { Play(DARK_HANDS); }
void SoundCharacter::PlayDarkHandsLaunch() { Play(DARK_HANDS_LAUNCH); }
void SoundCharacter::PlayKunaiRain() { Play(KUNAI_RAIN); }
void SoundCharacter::PlayKunaiImpact() { Play(KUNAI_IMPACT); }
void SoundCharacter::PlayEdoTensei() { Play(EDO_TENSEI); }
void SoundCharacter::PlayCoin() { Play(COIN); }
void SoundCharacter::PlaySplash() { Play(SPLASH); }
void SoundCharacter::PlayBoost() { Play(BOOST); }
void SoundCharacter::PlayUltimateReady() { Play(ULTIMATE_READY); }
void SoundCharacter::PlayFireLaser() { Play(FIRE_LASER); }
void SoundCharacter::PlayEarthQuake() { Play(EARTH_QUAKE); }
void SoundCharacter::PlaySwordImpact() { Play(SWORD_IMPACT); }
void SoundCharacter::PlayUnrollingScroll() { Play(UNROLLING_SCROLL); }

KUJI_REGISTER_COMPONENT(SoundCharacter) {
    using S = SoundCharacter;
    // Callers find an operation by its string, so renaming a method is harmless while changing a
    // string breaks the data that uses it. PlayMutationSound is the only entry that takes an
    // argument, the node to play at.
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
