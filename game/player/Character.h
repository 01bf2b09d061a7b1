#pragma once
#include <functional>
#include <string>

#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "game/framework/VDBehaviour.h"
#include "game/player/SkillDatas.h"

namespace engine {
class Animator;
}

namespace kuji {

// One playable skin: its model, the points powers spawn from, and its menu data.
class Character : public VDBehaviour {
public:
    engine::Ref<engine::Node> fxBoostR;
    engine::Ref<engine::Node> fxBoostL;
    engine::Ref<engine::Node> shootingPos;
    engine::Ref<engine::Node> ultimateBump;
    std::string label;
    std::string sprite;  // picture id shown in the menus
    int cost = 0;
    engine::Ref<engine::Node> placeHolder;
    engine::Ref<engine::Animator> animator;
    float _baseAnimSpeed = -1.0f;

    void Awake() override;

    // ---- Sign casting (Character.cpp) ----
    // A sign tap: plays the letter's gesture and appends the letter to the rig's pending code.
    void ActionHand(const std::string& action);
    // The flourish of an ultimate sign: shake, vibration and a fire wave in front.
    void ShakeHands();
    // Starts a skill's cast animation from a clean animator.
    void PlaySkill(const std::string& skillName);
    void Fail();
    // Called by the cast animations; ends the cast once `level` reaches the skill's stored level.
    void ResetActionSkill(int level);
    // Plays the rest of a skill faster by its tuning record's speed for the stored level.
    void SpeedUp(const std::string& skillName);
    void EndSpeedUp();
    // ---- end of sign casting ----

    // ---- Throwing powers (CharacterProjectiles.cpp) ----
    // Runs on the spawned object at once, with the skill's record and the player's level of it.
    using LaunchAction = std::function<void(engine::Node* object, const SkillDatas& record, int level)>;

    // Spawns the skill object for the stored level at shootingPos + `position` under the level's
    // trash, launches it and schedules its end of life from the record. Null when the record has no
    // object for that level.
    engine::Node* ShootProjectile(const std::string& projectileName, const engine::Vec3& position,
                                  const engine::Quat& rotation, float fadeDuration, const LaunchAction& launch);
    // Stops a skill object softly: particles finish their cycle, the body freezes, it stops hitting.
    void FadeParticles(engine::Node* parent);

    // Called by the skills' animations.
    void ShootFireBall();
    void ShootTornado();
    void ShootPistolBall(int index);
    void ShootLaserBall();
    void ShootBallRaiton();
    void ShootKatanaSlash(float angleY);
    void ShootBumper(float offset);
    void ShootBubble();
    void ShootKunai();
    void InvokeShuriken();
    void InvokeExplosionBall();
    void AimBlackHole();
    void ShootBlackHole();
    // ---- end of throwing powers ----

    // ---- Area, summoning and ultimate powers (CharacterAreaPowers.cpp) ----
    // Called by the skills' animations; the area powers act on the direct enemies of the running stage.
    void ParalysisStart();
    void InvokeBugsStart();
    void InvokeQueenBugStart();
    void InvokeUltimateBugsStart();
    void InvokeUltimateSwordStart();
    void Resizing();
    void FearEnemies();
    void ActivateBoost();
    void DesactivateBoost();
    void ActivateSeism();
    void ActivateUltimateMutation();
    void PanelUltimateActivate();
    void UltimateShockwave();
    void HeavyShakeHands();
    // ---- end of area, summoning and ultimate powers ----
};

}  // namespace kuji
