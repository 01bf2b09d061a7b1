/*
 * Turns the combo table into an animator controller, so each skill in the table gets a state and a
 * trigger of the same name. PlayerWorld parses that controller, builds a detached hero and four
 * signs around it, and hands them to the catalogue and the rig before any level starts. PlayLevel
 * then starts the level, Tap presses keys, and clip events record power moments in the hero's
 * CastProbe. The accessors that go through Hero() need a level already started, because they use
 * the character without a null check.
 */
#pragma once
// The level-flow world with a character built for the sign input: an animator whose clips end in
// reset events at known moments, a probe that notes when a clip reaches its power moment, the
// placeholders, and sign buttons A to D pressed through their keys. Power objects come from the
// shipped content.
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Serialization.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Input.h"
#include "game/player/ActionHands.h"
#include "game/player/ComboTable.h"
#include "tests/game/flow/FlowWorld.h"

namespace player {

using flow::kFrame;

// Notes the power moments of the test clips ("Probe" events carry the skill's name).
class CastProbe : public kuji::VDBehaviour {
public:
    struct Moment {
        std::string skill;
        double time;
    };
    // In the order the events fired, stamped with game time rather than clip time.
    std::vector<Moment> moments;
    void Probe(const std::string& skill) { moments.push_back({skill, engine::Time::GameTime()}); }
};

// Moments of the test clips, in clip seconds.
constexpr float kCastLength = 0.6f;     // a plain cast: its power at 0.3, its reset at the end
constexpr float kStagedStage = 0.3f;    // "Pistols": a reset every 0.3 s for levels 0, 1, 2
constexpr float kFailLength = 0.8f;
constexpr int kTopLevel = 2;
// Indexed by skill level; the constructor copies these into the "Pistols" upgrade data.
constexpr float kPistolSpeed[] = {1.0f, 1.5f, 2.0f};

// `kind` is the JSON key the argument is stored under, such as "string" or "int". Without it the
// argument is dropped and the event carries only its time and operation.
inline nlohmann::json Event(float time, const char* operation, nlohmann::json argument = nullptr,
                            const char* kind = nullptr) {
    nlohmann::json event = {{"time", time}, {"operation", operation}};
    if (kind) event[kind] = argument;
    return event;
}

// Builds the controller as JSON: one state per skill, the fail, sign and lose clips, and an
// any-state transition for each name. A skill listed twice in the table would produce two states
// and two triggers with one name.
inline nlohmann::json TestController() {
    using nlohmann::json;
    json states = json::array();
    json triggers = json::array();
    // Adds the state and its trigger together, so the any-state loop below reaches it without
    // further work. Pass false for backToIdle to leave the state with no transition of its own.
    auto addState = [&](const std::string& name, json clip, bool backToIdle = true) {
        json state = {{"name", name}, {"clip", clip}};
        if (backToIdle) state["transitions"] = json::array({{{"to", "Idle"}, {"exitTime", 1}}});
        states.push_back(state);
        triggers.push_back(name);
    };
    // Added by hand because it loops and needs no transition back to itself.
    states.push_back({{"name", "Idle"}, {"clip", {{"length", 1.0}}}, {"loop", true}});
    triggers.push_back("Idle");
    for (const kuji::ComboTable::Entry& entry : kuji::ComboTable::Entries()) {
        std::string skill(entry.skill);
        if (skill == "Pistols") {
            // One clip holds all three stages: its resets fall at 0.3, 0.6 and 0.9 s and carry 0,
            // 1 and 2, the last one at the clip's very end. The probe fires once, at 0.1 s, inside
            // the first stage.
            addState(skill, {{"length", 3 * kStagedStage},
                             {"events", json::array({Event(0.0f, "SpeedUp", skill, "string"),
                                                     Event(0.1f, "Probe", skill, "string"),
                                                     Event(kStagedStage, "ResetActionSkill", 0, "int"),
                                                     Event(2 * kStagedStage, "ResetActionSkill", 1, "int"),
                                                     Event(3 * kStagedStage, "ResetActionSkill", 2, "int")})}});
            continue;
        }
        // The reset carries kTopLevel, 2, whatever level the skill has.
        addState(skill, {{"length", kCastLength},
                         {"events", json::array({Event(kCastLength / 2, "Probe", skill, "string"),
                                                 Event(kCastLength, "ResetActionSkill", kTopLevel, "int")})}});
    }
    addState("Fail", {{"length", kFailLength},
                      {"events", json::array({Event(kFailLength, "ResetActionSkill", kTopLevel, "int")})}});
    for (char letter : std::string("ABCDEFG")) addState(std::string("Action") + letter, {{"length", 0.3}});
    // The only added state without a way back to Idle, so it holds until another trigger fires.
    addState("Lose", {{"length", 1.0}}, false);
    json any = json::array();
    json parameters = json::array();
    for (const json& name : triggers) {
        // Each trigger is named after its target state, so setting "Fail" enters "Fail" from
        // whatever state is current.
        any.push_back({{"to", name}, {"conditions", json::array({{{"parameter", name}}})}});
        parameters.push_back({{"name", name}, {"type", "trigger"}});
    }
    return {{"name", "TestNinja"}, {"parameters", parameters}, {"defaultState", "Idle"}, {"states", states},
            {"anyState", any}};
}

class PlayerWorld : public flow::FlowWorld {
public:
    static constexpr const char* kPlaceholders[] = {"FireBall", "LaserPlaceHolder", "Tornado"};

    // Order matters: the content root must be set before the FireWave prefab loads, and the
    // controller must exist before the character template takes its pointer.
    PlayerWorld() {
        // Power objects and the fire wave are the shipped ones.
        engine.GetSystem<engine::Resources>().SetRoot(KUJI_CONTENT_DIR);
        controller_ = engine::AnimatorController::FromJson(TestController(), "test controller");
        BuildCharacterTemplate();
        BuildSignTemplates();
        catalogue->characters = {characterTemplate_->GetComponent<kuji::Character>()};
        catalogue->prefabs.push_back({"FireWave", AResources().Load<engine::Node>("Prefabs/FireWave")});
        rig->Actions.clear();
        for (auto& sign : signTemplates_) rig->Actions.emplace_back(sign.get());
        kuji::SkillDatas pistols;
        pistols.animationSpeed.assign(std::begin(kPistolSpeed), std::end(kPistolSpeed));
        // Replaces the whole map, so "Pistols" is the only skill with upgrade data here.
        game->GetNode()->GetComponent<kuji::UpgradesManager>()->skillsDatas = {{"Pistols", pistols}};
        flow::MapTemplate::AddEnemy(level_.AddStage({0, 0, 0})->GetNode(), "Guard", {0, 0, 8});
    }

    static engine::Resources& AResources() { return engine::Engine::Current().GetSystem<engine::Resources>(); }

    // Starts a level with the stored level `level` and lets the sign buttons start.
    void PlayLevel(int level = 1) {
        // Stored before Play so that the level starts with this value already in place.
        data->SetInt(kuji::DataManager::LEVEL, level);
        Play(level_);
        Frames(2);
    }

    kuji::Character* Hero() const { return rig->GetCharacter(); }
    engine::Animator* HeroAnimator() const { return Hero()->animator.Get(); }
    CastProbe* Probe() const { return Hero()->GetNode()->GetComponent<CastProbe>(); }
    engine::Node* Panel() const { return inGame->ActionsPanel.Get(); }
    engine::Node* Placeholder(const std::string& name) const { return Hero()->placeHolder->Find(name); }

    // Skips signs that are being destroyed, since they can still be children of the panel; returns
    // null when no live sign has the letter.
    kuji::ActionHands* Sign(char letter) const {
        for (kuji::ActionHands* sign : Panel()->GetComponentsInChildren<kuji::ActionHands>())
            if (sign->actionName == std::string(1, letter) && !sign->IsDestroying()) return sign;
        return nullptr;
    }
    // Also true when the panel has no live signs.
    bool AllSignsWhite() const {
        for (kuji::ActionHands* sign : Panel()->GetComponentsInChildren<kuji::ActionHands>())
            if (!sign->IsDestroying() && sign->IsGray()) return false;
        return true;
    }

    // One key press per frame, as fingers tap the signs.
    void Tap(const std::string& code) {
        // Expects capitals: 'C' becomes key "c", matching the keyCode that MakeSign sets.
        for (char letter : code) {
            engine::Input::InjectKeyPress(std::string(1, static_cast<char>(letter - 'A' + 'a')));
            Frames(1);
        }
    }

    // Adds a sign button of `letter` (an ultimate one for E to G) to the panel.
    kuji::ActionHands* AddSign(char letter) {
        // This detached sign is freed on return; the pointer handed back belongs to the copy under
        // the panel.
        auto sign = MakeSign(letter);
        engine::Node* copy = engine::Instantiate(*sign, Panel());
        Frames(1);
        return copy->GetComponent<kuji::ActionHands>();
    }

    // Names in child order, leaving out nodes that are being destroyed.
    std::vector<std::string> PanelNames() const {
        std::vector<std::string> names;
        for (size_t i = 0; i < Panel()->ChildCount(); ++i)
            if (!Panel()->Child(i)->IsDestroying()) names.push_back(Panel()->Child(i)->Name());
        return names;
    }

    flow::MapTemplate level_;

private:
    static std::unique_ptr<engine::Node> MakeSign(char letter) {
        auto sign = engine::Node::CreateDetached(std::string("Sign") + letter);
        sign->AddComponent<engine::UiRect>()->sizeDelta = {200, 200};
        sign->AddComponent<engine::Image>();
        sign->AddComponent<engine::Button>();
        auto* hands = sign->AddComponent<kuji::ActionHands>();
        hands->actionName = std::string(1, letter);
        hands->keyCode = std::string(1, static_cast<char>(letter - 'A' + 'a'));
        return sign;
    }

    void BuildSignTemplates() {
        for (char letter : std::string("ABCD")) signTemplates_.push_back(MakeSign(letter));
    }

    // The animator sits on the same node as the character and the probe. Placeholders start
    // inactive, and the camera is a child, so it moves with the hero.
    void BuildCharacterTemplate() {
        characterTemplate_ = engine::Node::CreateDetached("Hero");
        engine::Node* root = characterTemplate_.get();
        root->AddComponent<engine::Animator>()->SetController(controller_.get());
        auto* character = root->AddComponent<kuji::Character>();
        root->AddComponent<CastProbe>();
        engine::Node* holder = root->AdoptChild(engine::Node::CreateDetached("PlaceHolder"));
        for (const char* name : kPlaceholders) holder->AdoptChild(engine::Node::CreateDetached(name))->SetActive(false);
        character->placeHolder = holder;
        engine::Node* bump = root->AdoptChild(engine::Node::CreateDetached("UltimateBump"));
        character->ultimateBump = bump;
        root->AdoptChild(engine::Node::CreateDetached("Camera"))->AddComponent<engine::Camera>();
    }

    // Declared before the character template so it is destroyed after it: the template's animator
    // holds only a raw pointer to this controller.
    std::unique_ptr<engine::AnimatorController> controller_;
    std::unique_ptr<engine::Node> characterTemplate_;
    // Keeps the signs alive for the rig, whose Actions are built from raw pointers to them.
    std::vector<std::unique_ptr<engine::Node>> signTemplates_;
};

}  // namespace player
