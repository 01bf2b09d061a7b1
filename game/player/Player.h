#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"
#include "game/framework/VDBehaviour.h"
#include "game/player/Character.h"

namespace engine {
class PanGesture;
class PositionConstraint;
}  // namespace engine

namespace kuji {

class Character;
class MonkeyBehaviour;
class SoundCharacter;

// The rig carrying the playable ninja: builds the chosen character, turns it with drags, reads
// the sign codes and casts them, locks control during jumps, ends the level when the ninja is
// killed, and summons the companions the bonuses bring.
class Player : public VDBehaviour {
public:
    static constexpr float CAST_DELAY = 0.5f;     // from a code taken to its cast (or fail gesture)
    static constexpr float FLAME_DROP = 1.012f;   // the ultimate flame sits this far below the character
    static constexpr float AIM_DURATION = 1.0f;   // turn towards an off-screen enemy
    static constexpr float MONKEY_TURN = 2.0f;    // the gang's half turn around the ninja
    static constexpr float MONKEY_PAUSE = 1.0f;   // between a volley and the next launch

    std::vector<engine::Ref<engine::Node>> Actions;  // the sign button templates A, B, C, D
    engine::Ref<SoundCharacter> soundCharacter;
    engine::Ref<engine::Node> FlammeUlti;
    engine::Ref<engine::Node> monkeySpots;
    engine::Ref<engine::PositionConstraint> monkeySpotsConstraint;
    std::vector<engine::Ref<MonkeyBehaviour>> _monkeys;  // the gang, one entry per spot
    engine::Ref<Character> Character_;  // `Character` of the design; renamed for C++ (type and field)
    bool skillInCooldown = false;
    std::string skillName;
    std::string currentSkill;
    bool _panDown = false;
    bool _isControllable = true;
    engine::tween::TweenHandle _tween;
    // What the first level's teaching watches: drags that turned the ninja, codes that cast a
    // power, and a wrong code whose fail gesture has not ended yet.
    int dragsMade = 0;
    int codesCast = 0;
    bool codeFailed = false;

    Character* GetCharacter() const { return Character_.Get(); }

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void InitCharacter();
    void SetControl(bool control, float revertTime);
    void Lose();
    bool IsControllable() const { return _isControllable; }
    void AimNextEnemy();
    void KillTween();

    // Keeps a pitch angle within [from, to] around 0, read in [0, 360).
    static float ClampAngle(float angle, float from, float to);

    // Sign casting (PlayerCasting.cpp).
    void SetPower(int idPower, const std::string& placeholder);
    void ResetActionSkill(int level);
    void SetSigns();

    // Summons (PlayerSummons.cpp).
    void CreateMonkeyGang();
    void ActivateMonkeys();
    void RefreshMonkeys();
    void CreateMoskito();
    void CreateDog();
    void CreateBear();
    void CreateTurkey();

private:
    void OnPan(const engine::PanGesture& gesture);
    void FollowWithMonkeySpots(engine::Node& model);
    void KeepFlameUnderCharacter();
    void CheckCode();
    void CastCode(Character& character);
    void FailCode(Character& character);
    void ShootMonkeys();
    void CreateAnimal(const std::string& templateName, int direction);

    void ShowWrongCode(Character& character);

    std::shared_ptr<engine::PanGesture> _pan;
    bool _dragTurned = false;  // the drag in progress has turned the ninja
};

}  // namespace kuji
