#include "game/player/Player.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Serialization.h"
#include "engine/ui/Input.h"
#include "engine/ui/PanGesture.h"
#include "game/flow/Cam.h"
#include "game/flow/Game.h"
#include "game/framework/ResourcesManager.h"
#include "game/player/Character.h"
#include "game/services/VDManager.h"
#include "game/services/VibrationManager.h"

namespace kuji {

void Player::Start() {
    if (!Character_) Character_ = GetNode()->GetComponentInChildren<Character>(true);
    _pan = engine::Input::AddPanGesture(0.0f);
    _pan->AddListener([this](const engine::PanGesture& gesture) { OnPan(gesture); }, this);
    engine::Input::SetShowTouches(false);
}

void Player::OnDestroy() {
    if (_pan && engine::Engine::HasCurrent()) engine::Input::RemoveGesture(_pan);
    _pan.reset();
    VDBehaviour::OnDestroy();
}

void Player::OnPan(const engine::PanGesture& gesture) {
    if (!game() || game()->state() != Game::States::Playing) return;
    switch (gesture.State()) {
        case engine::GestureState::Began: _panDown = true; break;
        case engine::GestureState::Changed: {
            Character* character = Character_.Get();
            if (!_panDown || !_isControllable || !character) break;
            engine::Node* model = character->GetNode();
            engine::Vec3 angles = model->LocalEulerAngles();
            engine::Vec2 delta = gesture.Delta();
            angles += engine::Vec3{-delta.y, delta.x, 0.0f} / ScreenScaleH() * 0.1f;
            angles.x = ClampAngle(angles.x, -40.0f, 40.0f);
            model->SetLocalEulerAngles(angles);
            break;
        }
        case engine::GestureState::Ended: _panDown = false; break;
        case engine::GestureState::Idle: break;
    }
}

float Player::ClampAngle(float angle, float from, float to) {
    if (angle < 0.0f) angle += 360.0f;
    if (angle > 180.0f) return std::max(angle, from + 360.0f);
    return std::min(angle, to);
}

void Player::InitCharacter() {
    if (Character* old = Character_.Get()) engine::DestroyImmediate(old->GetNode());
    Character_ = nullptr;
    Character* chosen = resourcesManager() ? resourcesManager()->GetCharacter() : nullptr;
    if (chosen) {
        engine::Node* copy = engine::Instantiate(*chosen->GetNode(), engine::Vec3{0.0f}, engine::math::kIdentity, GetNode());
        Character_ = copy->GetComponent<Character>();
        if (Cam* camera = cam()) camera->UseCameraOf(*copy);
    }
    skillInCooldown = false;
    skillName.clear();
    currentSkill.clear();
}

void Player::SetControl(bool control, float revertTime) {
    _isControllable = control;
    if (revertTime > 0.0f) InvokeCallback(revertTime, [this, control] { _isControllable = !control; });
}

void Player::Lose() {
    Game* current = game();
    if (!current || current->state() == Game::States::Win) return;
    if (auto* services = vdManager())
        if (services->vibrationManager) services->vibrationManager->HeavyImpact(0.03f, "");
    if (Character* character = Character_.Get())
        if (character->animator) character->animator->SetTrigger("Lose");
    current->setState(Game::States::Lose);
}

KUJI_REGISTER_COMPONENT(Player) {
    type.Base<VDBehaviour>()
        .Field("Actions", &Player::Actions)
        .Field("FlammeUlti", &Player::FlammeUlti)
        .Field("monkeySpots", &Player::monkeySpots)
        .Operation("InitCharacter", &Player::InitCharacter)
        .Operation("Lose", &Player::Lose);
}

}  // namespace kuji
