// The rig's side of sign casting: the per-frame code check, the power objects, the end of a cast
// and the sign buttons of a level.
#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/enemies/LevelServices.h"
#include "game/flow/Game.h"
#include "game/framework/AResourcesManager.h"
#include "game/framework/DataManager.h"
#include "game/framework/ResourcesManager.h"
#include "game/menus/MenuGame.h"
#include "game/player/Character.h"
#include "game/player/ComboTable.h"
#include "game/player/Player.h"
#include "game/player/SoundCharacter.h"

namespace kuji {

namespace {

constexpr size_t CODE_LENGTH = 3;
constexpr size_t ALWAYS_SHOWN_SIGNS = 3;
constexpr int LAST_LEVEL_WITH_THREE_SIGNS = 5;
constexpr const char* WRONG_CODE_EFFECT = "WrongCode";
constexpr float WRONG_CODE_AHEAD = 1.2f;   // in front of the ninja, where its hands are
constexpr float WRONG_CODE_HEIGHT = 1.3f;
constexpr float WRONG_CODE_LIFE = 1.5f;

}  // namespace

void Player::CheckCode() {
    // Two presses in one frame can push past three letters; such a code fails like any unknown one,
    // so the fail gesture's reset unblocks the buttons.
    if (skillName.size() < CODE_LENGTH || skillInCooldown) return;
    Character* character = Character_.Get();
    if (!character) return;
    skillInCooldown = true;
    if (ComboTable::Find(skillName))
        CastCode(*character);
    else
        FailCode(*character);
}

void Player::CastCode(Character& character) {
    const ComboTable::Entry& entry = *ComboTable::Find(skillName);
    SetPower(entry.powerId, std::string(entry.placeholder));
    engine::Ref<Character> caster(&character);
    std::string skill(entry.skill);
    // The character owns the delay: a character rebuilt meanwhile never casts.
    character.InvokeCallback(CAST_DELAY, [caster, skill] {
        if (Character* live = caster.Get()) live->PlaySkill(skill);
    });
    if (SoundCharacter* cues = SoundCharacter::Of(*this)) cues->PlayCastSound();
    ++codesCast;
}

void Player::FailCode(Character& character) {
    // Held by the rig, so that the gesture comes even if the character is switched off meanwhile.
    engine::Ref<Character> failing(&character);
    InvokeCallback(CAST_DELAY, [failing] {
        if (Character* live = failing.Get()) live->Fail();
    });
    if (SoundCharacter* cues = SoundCharacter::Of(*this)) cues->PlayFailCastSound();
    ShowWrongCode(character);
}

// A wrong code must not look like a cast that did nothing: a red fizzle at the hands, and the
// signs stay red (ActionHands) until the fail gesture ends.
void Player::ShowWrongCode(Character& character) {
    codeFailed = true;
    ResourcesManager* catalogue = resourcesManager();
    engine::Node* effect = catalogue ? catalogue->GetFxPrefab(WRONG_CODE_EFFECT) : nullptr;
    if (!effect) {
        engine::Log::Warning(std::string("[PLAYER] no effect \"") + WRONG_CODE_EFFECT + "\" for a wrong code");
        return;
    }
    engine::Node& model = *character.GetNode();
    engine::Vec3 at = model.Position() + model.Forward() * WRONG_CODE_AHEAD + engine::Vec3{0.0f, WRONG_CODE_HEIGHT, 0.0f};
    engine::Node* trash = level::Trash();
    engine::Node* copy = engine::Instantiate(*effect, at, model.Rotation(), trash);
    engine::Destroy(copy, WRONG_CODE_LIFE);
}

void Player::SetPower(int idPower, const std::string& placeholder) {
    Character* character = Character_.Get();
    if (!character) return;
    const std::string id = std::to_string(idPower);
    if (engine::Node* power = AResourcesManager::Load<engine::Node>("Powers/Power" + id)) {
        engine::Node* copy = engine::Instantiate(*power, character->GetNode());
        copy->SetActive(false);
        copy->SetName("Power" + id);
    } else {
        engine::Log::Warning("[PLAYER] no power template \"Powers/Power" + id + "\"");
    }
    if (placeholder == ComboTable::NO_PLACEHOLDER) return;
    engine::Node* holder = character->placeHolder.Get();
    if (!holder) return;
    for (size_t i = 0; i < holder->ChildCount(); ++i) {
        engine::Node* child = holder->Child(i);
        if (child->Name() != placeholder) continue;
        child->SetActive(game() && game()->AbPlaceHolder());
        return;
    }
}

void Player::ResetActionSkill(int level) {
    Character* character = Character_.Get();
    if (engine::Node* holder = character ? character->placeHolder.Get() : nullptr)
        for (size_t i = 0; i < holder->ChildCount(); ++i) holder->Child(i)->SetActive(false);
    int skillLevel = dataManager() ? dataManager()->GetSkillLevel(currentSkill) : 0;
    if (level < skillLevel) return;  // higher levels play on to a later reset
    if (character && character->animator) character->animator->SetTrigger("Idle");
    skillInCooldown = false;
    codeFailed = false;
    skillName.clear();
    currentSkill.clear();
}

void Player::SetSigns() {
    Game* current = game();
    MenuGame* screen = current ? current->menuGame.Get() : nullptr;
    engine::Node* panel = screen ? screen->ActionsPanel.Get() : nullptr;
    if (!panel) return;
    int level = dataManager() ? dataManager()->GetLevel() : 0;
    bool fourthSign = level > LAST_LEVEL_WITH_THREE_SIGNS || current->Ab4buttonRewarded();
    size_t count = std::min(Actions.size(), fourthSign ? ALWAYS_SHOWN_SIGNS + 1 : ALWAYS_SHOWN_SIGNS);
    for (size_t i = 0; i < count; ++i) {
        if (engine::Node* sign = Actions[i].Get())
            engine::Instantiate(*sign, panel);
        else
            engine::Log::Warning("[PLAYER] sign button template " + std::to_string(i) + " is missing");
    }
}

}  // namespace kuji
