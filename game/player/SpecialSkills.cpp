/*
 * Launches the hero's special skills from the in-game bonus buttons. LaunchSkill makes an inactive
 * copy of the skill's template under this component, remembers it in _mySkill and starts the
 * matching animation. The throw and spawn methods, registered as operations so they can be called
 * by name, then take that copy through Release, place it relative to the hero, activate it and set
 * it moving where needed. They do nothing when no copy is waiting or the level has no hero, so
 * LaunchSkill has to come first. One flag blocks all skills together during a cooldown.
 */
#include "game/player/SpecialSkills.h"

#include <limits>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Serialization.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "game/enemies/LevelServices.h"
#include "game/flow/Cam.h"
#include "game/flow/Game.h"
#include "game/framework/ResourcesManager.h"
#include "game/menus/MenuGame.h"
#include "game/player/Character.h"
#include "game/player/Player.h"
#include "game/projectiles/SkillBehaviour.h"

namespace kuji {

namespace {

const engine::Vec3 UP{0.0f, 1.0f, 0.0f};

// Built from the enum's number, so a skill of value 3 is "Skill3". The name serves as the
// catalogue key, which means renumbering the enum would pick other templates.
std::string SkillName(SpecialSkills::Skills skill) { return "Skill" + std::to_string(static_cast<int>(skill)); }

// Sets each node's local scale instead of multiplying it, so the effect compounds with depth: at
// 0.5 under an unscaled parent, the root ends at 0.5 of world size, its children at 0.25 and their
// children at 0.125.
void ScaleTree(engine::Node& node, float scale) {
    node.SetLocalScale(engine::Vec3{scale});
    for (size_t i = 0; i < node.ChildCount(); ++i) ScaleTree(*node.Child(i), scale);
}

}  // namespace

// Replaces the base creation step: this component only listens to the in-game bonus buttons.
void SpecialSkills::Awake() { Subscribe(); }

void SpecialSkills::Subscribe() {
    Game* current = game();
    MenuGame* menu = current ? current->menuGame.Get() : nullptr;
    // Without a menu no button is connected, and the skills can then be started only through the
    // LaunchSkill operation.
    if (!menu) return;
    const std::pair<engine::Button*, Skills> buttons[] = {
        {menu->bMeteor.Get(), Skills::Meteor}, {menu->bIceBall.Get(), Skills::IceBall},
        {menu->bGift.Get(), Skills::Gift},     {menu->bEdoTensei.Get(), Skills::EdoTensei},
        {menu->bChains.Get(), Skills::Chains}};
    for (const auto& [button, skill] : buttons)
        if (button) button->AddListener([this, skill = skill] { LaunchSkill(skill); }, this);
}

Character* SpecialSkills::PlayerCharacter() { return level::Hero(); }

engine::Animator* SpecialSkills::PlayerAnimator() {
    Character* character = PlayerCharacter();
    return character ? character->animator.Get() : nullptr;
}

void SpecialSkills::LaunchSkill(Skills skill) {
    // A press during the cooldown is dropped, not queued, whichever skill it asks for.
    if (_launchingSkill) return;
    _launchingSkill = true;
    // The timer starts before the template lookup, so a skill without a template still blocks the
    // others for its full cooldown. The enum value is the index into the table, so the two must
    // stay in step.
    InvokeCallback(SKILLS_COOLDOWN[static_cast<size_t>(skill)], [this] { _launchingSkill = false; });
    const std::string name = SkillName(skill);
    engine::Node* prefab = resourcesManager() ? resourcesManager()->GetPrefab(name) : nullptr;
    if (prefab) {
        engine::Node* copy = engine::Instantiate(*prefab, GetNode());
        // Kept inactive under this component until a throw or spawn method positions and activates
        // it.
        copy->SetActive(false);
        copy->SetName(name);
        _mySkill = copy;
    } else {
        engine::Log::Warning("[SPECIAL] no \"" + name + "\" template in the catalogue");
        // Cleared so that a later throw cannot pick up the copy left from an earlier skill.
        _mySkill = nullptr;
    }
    // The rebind drops a sign cast under way before its own reset: end it here, or the signs
    // would stay blocked for the rest of the level.
    if (Player* rig = player(); rig && rig->skillInCooldown) rig->ResetActionSkill(std::numeric_limits<int>::max());
    if (engine::Animator* animator = PlayerAnimator()) {
        animator->Rebind();
        // The index is set before the trigger so that it is already in place when "Special" is
        // handled.
        animator->SetInteger("IndexSpecial", static_cast<int>(skill));
        animator->SetTrigger("Special");
    }
}

engine::Node* SpecialSkills::Release() {
    engine::Node* skill = _mySkill.Get();
    if (!skill) return nullptr;
    // Moves the copy out from under this component, so it no longer follows it. With no such node
    // in the level it keeps its parent and is still returned.
    if (engine::Node* bin = level::Trash()) skill->SetParent(bin);
    return skill;
}

void SpecialSkills::ThrowMeteor() {
    engine::Node* meteor = Release();
    Character* character = PlayerCharacter();
    if (!meteor || !character) return;
    if (engine::Animator* animator = PlayerAnimator()) animator->Rebind();
    if (auto* collider = meteor->GetComponent<engine::Collider>()) collider->SetEnabled(true);
    auto* body = meteor->GetComponent<engine::Rigidbody>();
    // A kinematic body ignores forces, so this has to precede the AddForce at the end.
    if (body) body->SetKinematic(false);
    engine::Node* model = character->GetNode();
    // High above and ahead, so that it falls into view: a hero at the origin facing (0, 0, 1) puts
    // it at (0, 20, 8.5).
    meteor->SetPosition(model->Position() + model->Forward() * 8.5f + UP * 20.0f);
    ScaleTree(*meteor, 0.5f);
    meteor->SetActive(true);
    if (body) body->AddForce(-UP * METEOR_DOWN_FORCE, engine::ForceMode::Force);
}

void SpecialSkills::ThrowIceBall() {
    engine::Node* ball = Release();
    Character* character = PlayerCharacter();
    if (!ball || !character) return;
    if (engine::Animator* animator = PlayerAnimator()) animator->Rebind();
    if (auto* collider = ball->GetComponent<engine::Collider>()) collider->SetEnabled(true);
    ball->SetActive(true);
    engine::Node* model = character->GetNode();
    ball->SetPosition(model->Position() + model->Forward() * 2.0f + UP * 0.925f);
    Cam* view = cam();
    engine::Camera* camera = view ? view->vdCamera.Get() : nullptr;
    if (auto* behaviour = ball->GetComponent<SkillBehaviour>()) {
        // Aims along the line from one unit below the camera through the ball. Without a camera
        // the line starts at the hero's position: at the origin facing (0, 0, 1), the ball is at
        // (0, 0.925, 2) and flies along about (0, 0.42, 0.91).
        engine::Vec3 from = camera ? camera->GetNode()->Position() - UP : model->Position();
        engine::Vec3 towards = ball->Position() - from;
        // Normalising a zero-length vector would give NaN components, so a ball sitting at the
        // starting point is not launched.
        if (glm::length(towards) > 1e-5f) behaviour->LaunchForward(glm::normalize(towards));
    }
}

void SpecialSkills::ThrowGift() {
    engine::Node* gift = Release();
    Character* character = PlayerCharacter();
    if (!gift || !character) return;
    if (engine::Animator* animator = PlayerAnimator()) animator->Rebind();
    gift->SetPosition(character->GetNode()->Position() + UP);
    // Uses this component's forward axis, not the hero model's. The vertical part is replaced by a
    // fixed 100 below: forward (0, 0, 1) gives the force (0, 100, 500), while a tilted (0, 0.6,
    // 0.8) gives (0, 100, 400).
    engine::Vec3 d = glm::normalize(GetNode()->Forward()) * 500.0f;
    gift->SetActive(true);
    if (auto* body = gift->GetComponent<engine::Rigidbody>()) body->AddForce({d.x, 100.0f, d.z}, engine::ForceMode::Force);
}

void SpecialSkills::SpawnEdoTensei() {
    engine::Node* tomb = Release();
    Character* character = PlayerCharacter();
    if (!tomb || !character) return;
    tomb->SetActive(true);
    engine::Node* model = character->GetNode();
    tomb->SetPosition(model->Position() - UP * 2.0f + model->Forward() * 5.0f);
    // Copies only the hero's yaw, so the tomb stands upright even when the model is tilted.
    tomb->SetRotation(engine::math::Euler(0.0f, model->EulerAngles().y, 0.0f));
}

KUJI_REGISTER_COMPONENT(SpecialSkills) {
    type.Base<VDBehaviour>()
        .OperationFn("LaunchSkill", [](SpecialSkills& self, const engine::OperationArg& arg) {
            self.LaunchSkill(static_cast<SpecialSkills::Skills>(engine::ConvertOperationArg<int>(arg)));
        })
        .Operation("ThrowMeteor", &SpecialSkills::ThrowMeteor)
        .Operation("ThrowIceBall", &SpecialSkills::ThrowIceBall)
        .Operation("ThrowGift", &SpecialSkills::ThrowGift)
        .Operation("SpawnEdoTensei", &SpecialSkills::SpawnEdoTensei);
}

}  // namespace kuji
