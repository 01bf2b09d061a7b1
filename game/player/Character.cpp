/*
 * Links sign casting to the animator and to the player's state. ActionHand builds up the pending
 * code letter by letter, PlaySkill records the chosen skill and starts its animation, and
 * ResetActionSkill hands the reset to the player and ends any speed-up. SpeedUp and EndSpeedUp
 * work as a pair through _baseAnimSpeed, where -1 means nothing is saved. The animator is found in
 * Awake; without one, the animation steps are skipped while the player's state still changes.
 */
#include "game/player/Character.h"

#include "engine/anim/Animator.h"
#include "engine/core/Serialization.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/flow/Cam.h"
#include "game/flow/Game.h"
#include "game/framework/DataManager.h"
#include "game/framework/ResourcesManager.h"
#include "game/player/Player.h"
#include "game/player/SoundCharacter.h"
#include "game/player/UpgradesManager.h"
#include "game/services/VDManager.h"
#include "game/services/VibrationManager.h"

namespace kuji {

void Character::Awake() {
    VDBehaviour::Awake();
    if (engine::Node* bump = ultimateBump.Get()) {
        // Both scaled to nothing and switched off, so showing it takes a scale as well as an
        // activation.
        bump->SetLocalScale(engine::Vec3{0.0f});
        bump->SetActive(false);
    }
    animator = GetNode()->GetComponent<engine::Animator>();
    // Without a game the placeholder is hidden.
    if (engine::Node* holder = placeHolder.Get()) holder->SetActive(game() && game()->AbPlaceHolder());
}

// ---- Sign casting ----

void Character::ActionHand(const std::string& action) {
    // The letter completes the trigger name: "E" fires "ActionE". The gesture plays even when
    // there is no player to collect the letter.
    if (engine::Animator* own = animator.Get()) own->SetTrigger("Action" + action);
    Player* rig = player();
    if (!rig) return;
    // Letters are appended in tap order, so "E" then "F" leaves "EF". ActionHands reads an empty
    // skillName as the sign to free its buttons.
    rig->skillName += action;
    if (SoundCharacter* cues = SoundCharacter::Of(*rig)) cues->PlaySignSound();
}

// Camera shake, vibration and wave are independent: a missing camera or service skips only its own
// part, and a missing template ends in a warning.
void Character::ShakeHands() {
    if (Cam* camera = cam()) camera->Shake(0.2f, 0.0f, 1, 0.05f, 0.03f);
    if (auto* services = vdManager())
        if (services->vibrationManager) services->vibrationManager->MediumImpact(1.0f, "");
    engine::Node* wave = resourcesManager() ? resourcesManager()->GetPrefab("FireWave") : nullptr;
    if (!wave) {
        engine::Log::Warning("[CHARACTER] no \"FireWave\" template in the catalogue");
        return;
    }
    // Created as a child of the character, 4 units along its local Z, so the wave follows the
    // character's movement.
    engine::Instantiate(*wave, GetNode())->SetLocalPosition(engine::Vec3{0.0f, 0.0f, 4.0f});
}

void Character::PlaySkill(const std::string& skillName) {
    // Recorded before the animator is checked, so the player knows the current skill even when no
    // animation can play.
    if (Player* rig = player()) rig->currentSkill = skillName;
    engine::Animator* own = animator.Get();
    if (!own) return;
    // Rebind comes before the trigger, so the skill starts on the rebound animator rather than
    // from whatever sign gesture was playing.
    own->Rebind();
    own->SetTrigger(skillName);
}

// Plays the gesture only; the pending code and the player's flags are left alone.
void Character::Fail() {
    if (engine::Animator* own = animator.Get()) own->SetTrigger("Fail");
}

void Character::ResetActionSkill(int level) {
    if (Player* rig = player()) rig->ResetActionSkill(level);
    // Runs on every reset, with or without a player or an earlier SpeedUp, so a raised speed can't
    // carry over into the next cast.
    EndSpeedUp();
}

// Multiplies the animator's speed by the record's factor for the stored skill level: at speed 1,
// level 2 of {1, 1.2, 1.5} gives 1.5. Call EndSpeedUp before the next SpeedUp, or the raised speed
// is saved as the base and the factors pile up, here to 2.25.
void Character::SpeedUp(const std::string& skillName) {
    engine::Animator* own = animator.Get();
    UpgradesManager* upgrades = upgradesManager();
    if (!own || !upgrades) return;
    const SkillDatas& record = upgrades->GetDatas(skillName);
    // Saved before the early return and the multiplication, so EndSpeedUp restores the right speed
    // whether or not a factor was applied.
    _baseAnimSpeed = own->speed;
    if (record.animationSpeed.empty()) return;
    int level = dataManager() ? dataManager()->GetSkillLevel(skillName) : 0;
    // A level beyond the record keeps the normal speed rather than reading past it.
    if (level >= 0 && level < static_cast<int>(record.animationSpeed.size())) own->speed *= record.animationSpeed[level];
}

// Clearing the saved value makes a second call harmless: it finds -1 and leaves the speed as it
// is.
void Character::EndSpeedUp() {
    engine::Animator* own = animator.Get();
    if (own && _baseAnimSpeed > 0.0f) own->speed = _baseAnimSpeed;
    _baseAnimSpeed = -1.0f;
}

// The quoted names are independent of the C++ identifiers, so renaming a method must leave its
// string alone for anything that refers to it by name.
KUJI_REGISTER_COMPONENT(Character) {
    type.Base<VDBehaviour>()
        .Field("fxBoostR", &Character::fxBoostR)
        .Field("fxBoostL", &Character::fxBoostL)
        .Field("shootingPos", &Character::shootingPos)
        .Field("ultimateBump", &Character::ultimateBump)
        .Field("label", &Character::label)
        .Field("sprite", &Character::sprite)
        .Field("cost", &Character::cost, {0})
        .Field("placeHolder", &Character::placeHolder)
        // Sign casting.
        .Operation("ActionHand", &Character::ActionHand)
        .Operation("ShakeHands", &Character::ShakeHands)
        .Operation("PlaySkill", &Character::PlaySkill)
        .Operation("Fail", &Character::Fail)
        .Operation("ResetActionSkill", &Character::ResetActionSkill)
        .Operation("SpeedUp", &Character::SpeedUp)
        .Operation("EndSpeedUp", &Character::EndSpeedUp)
        // Throwing powers.
        .Operation("FadeParticles", &Character::FadeParticles)
        .Operation("ShootFireBall", &Character::ShootFireBall)
        .Operation("ShootTornado", &Character::ShootTornado)
        .Operation("ShootPistolBall", &Character::ShootPistolBall)
        .Operation("ShootLaserBall", &Character::ShootLaserBall)
        .Operation("ShootBallRaiton", &Character::ShootBallRaiton)
        .Operation("ShootKatanaSlash", &Character::ShootKatanaSlash)
        .Operation("ShootBumper", &Character::ShootBumper)
        .Operation("ShootBubble", &Character::ShootBubble)
        .Operation("ShootKunai", &Character::ShootKunai)
        .Operation("InvokeShuriken", &Character::InvokeShuriken)
        .Operation("InvokeExplosionBall", &Character::InvokeExplosionBall)
        .Operation("AimBlackHole", &Character::AimBlackHole)
        .Operation("ShootBlackHole", &Character::ShootBlackHole)
        // Area, summoning and ultimate powers.
        .Operation("ParalysisStart", &Character::ParalysisStart)
        .Operation("InvokeBugsStart", &Character::InvokeBugsStart)
        .Operation("InvokeQueenBugStart", &Character::InvokeQueenBugStart)
        .Operation("InvokeUltimateBugsStart", &Character::InvokeUltimateBugsStart)
        .Operation("InvokeUltimateSwordStart", &Character::InvokeUltimateSwordStart)
        .Operation("Resizing", &Character::Resizing)
        .Operation("FearEnemies", &Character::FearEnemies)
        .Operation("ActivateBoost", &Character::ActivateBoost)
        .Operation("DesactivateBoost", &Character::DesactivateBoost)
        .Operation("ActivateSeism", &Character::ActivateSeism)
        .Operation("ActivateUltimateMutation", &Character::ActivateUltimateMutation)
        .Operation("PanelUltimateActivate", &Character::PanelUltimateActivate)
        .Operation("UltimateShockwave", &Character::UltimateShockwave)
        .Operation("HeavyShakeHands", &Character::HeavyShakeHands);
}

}  // namespace kuji
