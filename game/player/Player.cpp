/*
 * Runs the rig around the current character: its creation, its turning, its control lock and the
 * loss of the level. Two things turn the model, drags through OnPan and the tween of AimNextEnemy;
 * both go through _tween, so whichever comes last kills the turn in progress. Update polls
 * skillName every frame through CheckCode, which locks further casts with skillInCooldown.
 * InitCharacter may leave Character_ null, so the methods that use the character test it first.
 */
#include "game/player/Player.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Serialization.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/PositionConstraint.h"
#include "engine/tween/Tweening.h"
#include "engine/ui/Input.h"
#include "engine/ui/PanGesture.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/LevelServices.h"
#include "game/flow/Cam.h"
#include "game/flow/Game.h"
#include "game/flow/Map.h"
#include "game/framework/ResourcesManager.h"
#include "game/player/Character.h"
#include "game/player/SoundCharacter.h"
#include "game/services/VDManager.h"
#include "game/services/VibrationManager.h"

namespace kuji {

namespace {

constexpr float DRAG_DEGREES_PER_PIXEL = 0.1f;
constexpr float TILT_LIMIT = 40.0f;
constexpr float AIM_HEIGHT = 0.75f;  // above the enemy's hips

// The enemy's collider box, or its position alone when it has none.
engine::Bounds BoundsOf(const engine::Node& enemy) {
    if (const engine::Collider* collider = enemy.GetComponentInChildren<engine::Collider>())
        return collider->GetBounds();
    return engine::Bounds{enemy.Position(), engine::Vec3{0.0f}};
}

// Where the aim looks: the hips when the model has them, the enemy's origin otherwise.
engine::Vec3 AimPointOf(const engine::Node& enemy) {
    // Looks at direct children only; hips nested deeper are not found, and the aim then starts
    // from the enemy's own position.
    for (size_t i = 0; i < enemy.ChildCount(); ++i)
        if (enemy.Child(i)->Name() == "mixamorig:Hips") return enemy.Child(i)->Position() + engine::math::kUp * AIM_HEIGHT;
    return enemy.Position() + engine::math::kUp * AIM_HEIGHT;
}

}  // namespace

void Player::Start() {
    if (!Character_) Character_ = GetNode()->GetComponentInChildren<Character>(true);
    _pan = engine::Input::AddPanGesture(0.0f);
    _pan->AddListener([this](const engine::PanGesture& gesture) { OnPan(gesture); }, this);
    engine::Input::SetShowTouches(false);
    _monkeys.assign(monkeySpots ? monkeySpots->ChildCount() : 0, nullptr);
}

void Player::Update() {
    KeepFlameUnderCharacter();
    CheckCode();
}

void Player::OnDestroy() {
    // The listener captures this, so the gesture must leave the input before the rig is gone. With
    // no current engine there is no input to remove it from, and only the handle is dropped.
    if (_pan && engine::Engine::HasCurrent()) engine::Input::RemoveGesture(_pan);
    _pan.reset();
    VDBehaviour::OnDestroy();
}

void Player::OnPan(const engine::PanGesture& gesture) {
    if (!game() || game()->state() != Game::States::Playing) return;
    switch (gesture.State()) {
        case engine::GestureState::Began:
            _panDown = true;
            _dragTurned = false;
            break;
        case engine::GestureState::Changed: {
            Character* character = Character_.Get();
            if (!_panDown || !_isControllable || !character) break;
            // The player's drag takes over from an automatic turn, which would otherwise keep
            // writing the rotation against it.
            _tween.Kill();
            engine::Node* model = character->GetNode();
            engine::Vec3 angles = model->LocalEulerAngles();
            engine::Vec2 delta = gesture.Delta();
            // Vertical movement pitches the model and horizontal movement turns it: at a screen
            // scale of 1, a delta of (50, -20) adds 5 degrees of yaw and 2 of pitch. Only the
            // pitch is limited, so the ninja can turn all the way round.
            angles += engine::Vec3{-delta.y, delta.x, 0.0f} / ScreenScaleH() * DRAG_DEGREES_PER_PIXEL;
            angles.x = ClampAngle(angles.x, -TILT_LIMIT, TILT_LIMIT);
            model->SetLocalEulerAngles(angles);
            _dragTurned = true;
            break;
        }
        case engine::GestureState::Ended:
            _panDown = false;
            // Counted once per drag and only if the model turned; a drag made wholly while control
            // is locked does not count.
            if (_dragTurned) ++dragsMade;
            _dragTurned = false;
            break;
        case engine::GestureState::Idle: break;
    }
}

// Angles below zero are moved up one turn, then the upper half of the circle is held against
// `from` and the lower half against `to`. With limits of -40 and 40, -50 becomes 310 and is raised
// to 320, 350 stays, and 60 drops to 40.
float Player::ClampAngle(float angle, float from, float to) {
    if (angle < 0.0f) angle += 360.0f;
    if (angle > 180.0f) return std::max(angle, from + 360.0f);
    return std::min(angle, to);
}

void Player::InitCharacter() {
    // Removed at once rather than later, so the old model is gone before the new one is placed
    // under the same node.
    if (Character* old = Character_.Get()) engine::DestroyImmediate(old->GetNode());
    Character_ = nullptr;
    Character* chosen = resourcesManager() ? resourcesManager()->GetCharacter() : nullptr;
    if (chosen) {
        engine::Node* copy = engine::Instantiate(*chosen->GetNode(), engine::Vec3{0.0f}, engine::math::kIdentity, GetNode());
        Character_ = copy->GetComponent<Character>();
        if (Cam* camera = cam()) camera->UseCameraOf(*copy);
        FollowWithMonkeySpots(*copy);
    }
    // A cast or fail gesture still pending on the old character will not come, so nothing else
    // would lift the lock; left set, it would make CheckCode return early for the new character.
    skillInCooldown = false;
    codeFailed = false;
    skillName.clear();
    currentSkill.clear();
}

void Player::FollowWithMonkeySpots(engine::Node& model) {
    engine::PositionConstraint* constraint = monkeySpotsConstraint.Get();
    if (!constraint) return;
    if (constraint->SourceCount() == 0) {
        constraint->AddSource(engine::ConstraintSource{&model, 1.0f});
    } else {
        // Source 0 is redirected instead of adding another, so a rebuilt character does not leave
        // the spots tied to the old model as well. The weight it already has is kept.
        engine::ConstraintSource first = constraint->GetSource(0);
        first.sourceTransform = &model;
        constraint->SetSource(0, first);
    }
    if (engine::Node* spots = monkeySpots.Get()) spots->SetActive(true);
}

// The timer sets the opposite of `control`, not the value from before the call: SetControl(false,
// 1.5) gives control back after 1.5 s even if it was already locked. A revertTime of zero or less
// schedules nothing.
void Player::SetControl(bool control, float revertTime) {
    _isControllable = control;
    if (revertTime > 0.0f) InvokeCallback(revertTime, [this, control] { _isControllable = !control; });
}

void Player::Lose() {
    Game* current = game();
    // A level already won cannot be lost afterwards, for instance by a hit that lands late.
    if (!current || current->state() == Game::States::Win) return;
    if (auto* services = vdManager())
        if (services->vibrationManager) services->vibrationManager->HeavyImpact(0.03f, "");
    if (Character* character = Character_.Get())
        if (character->animator) character->animator->SetTrigger("Lose");
    current->setState(Game::States::Lose);
}

void Player::AimNextEnemy() {
    Map* level = level::CurrentMap();
    Character* character = Character_.Get();
    if (!level || !character) return;
    engine::Node* model = character->GetNode();
    Enemy* enemy = level->GetClosestAliveEnemy(model->Position(), false);
    if (!enemy) return;
    engine::Camera* view = cam() ? cam()->vdCamera.Get() : nullptr;
    // An enemy already in view needs no turn. Without a camera this test is skipped and the model
    // turns anyway.
    if (view && view->CanSee(BoundsOf(*enemy->GetNode()))) return;
    engine::Vec3 towards = AimPointOf(*enemy->GetNode()) - model->Position();
    // Normalizing a vector of almost no length would give no usable direction.
    if (glm::length(towards) < 1e-5f) return;
    _tween.Kill();
    _tween = engine::tween::Forward(model, glm::normalize(towards), AIM_DURATION);
}

void Player::KillTween() { _tween.Kill(); }

void Player::KeepFlameUnderCharacter() {
    engine::Node* flame = FlammeUlti.Get();
    Character* character = Character_.Get();
    if (!flame || !character) return;
    // Local coordinates are copied, so the flame lines up only if it shares the character's
    // parent. A character at local height 0 puts it at -1.012.
    flame->SetLocalPosition(character->GetNode()->LocalPosition() - engine::math::kUp * FLAME_DROP);
}

// Character_ is not among the fields, since Start finds it below the rig or InitCharacter builds
// it.
KUJI_REGISTER_COMPONENT(Player) {
    type.Base<VDBehaviour>()
        .Field("Actions", &Player::Actions)
        .Field("soundCharacter", &Player::soundCharacter)
        .Field("FlammeUlti", &Player::FlammeUlti)
        .Field("monkeySpots", &Player::monkeySpots)
        .Field("monkeySpotsConstraint", &Player::monkeySpotsConstraint)
        .Operation("InitCharacter", &Player::InitCharacter)
        .Operation("Lose", &Player::Lose)
        .Operation("AimNextEnemy", &Player::AimNextEnemy)
        .Operation("KillTween", &Player::KillTween)
        .Operation("ResetActionSkill", &Player::ResetActionSkill)
        .Operation("SetSigns", &Player::SetSigns)
        .Operation("CreateMonkeyGang", &Player::CreateMonkeyGang)
        .Operation("ActivateMonkeys", &Player::ActivateMonkeys)
        .Operation("RefreshMonkeys", &Player::RefreshMonkeys)
        .Operation("CreateMoskito", &Player::CreateMoskito)
        .Operation("CreateDog", &Player::CreateDog)
        .Operation("CreateBear", &Player::CreateBear)
        .Operation("CreateTurkey", &Player::CreateTurkey);
}

}  // namespace kuji
