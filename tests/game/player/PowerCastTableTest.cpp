// The shipped scene: every code of the combo table, cast through the real sign buttons at the
// lowest and the top skill level, at an enemy of a shipped stage standing close (4 m) and far
// (10 m) in front of the ninja. Each cast shows its power object and does to the enemy what its
// power says.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/math/Random.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "game/enemies/AgentController.h"
#include "game/enemies/AggroBehaviour.h"
#include "game/enemies/Enemy.h"
#include "game/flow/Cam.h"
#include "game/flow/Map.h"
#include "game/flow/Step.h"
#include "game/framework/DataManager.h"
#include "game/menus/MenuGame.h"
#include "game/menus/MenuHome.h"
#include "game/player/ActionHands.h"
#include "game/player/Character.h"
#include "game/player/ComboTable.h"
#include "game/player/Player.h"
#include "tests/game/content/ContentWorld.h"

namespace {

enum class Effect { Death, Paralysis, Shrink, Fear, Mutation, Charm, Bump, Bubble, Eaten, Boost };

const char* EffectName(Effect effect) {
    switch (effect) {
        case Effect::Death: return "breaks apart";
        case Effect::Paralysis: return "is paralysed";
        case Effect::Shrink: return "shrinks";
        case Effect::Fear: return "runs away";
        case Effect::Mutation: return "mutates";
        case Effect::Charm: return "is charmed";
        case Effect::Bump: return "is bumped away";
        case Effect::Bubble: return "is caught in a bubble";
        case Effect::Eaten: return "is eaten";
        case Effect::Boost: return "(the ninja speeds up)";
    }
    return "?";
}

struct Power {
    const char* code;
    Effect effect;
};

const Power kPowers[] = {
    {"ABC", Effect::Death},     {"CBA", Effect::Death},    {"ACB", Effect::Paralysis}, {"BAC", Effect::Death},
    {"CAB", Effect::Mutation},  {"BCA", Effect::Eaten},    {"BDA", Effect::Eaten},     {"DAC", Effect::Death},
    {"ABD", Effect::Death},     {"ADB", Effect::Death},    {"DCB", Effect::Shrink},    {"DBA", Effect::Death},
    {"BCD", Effect::Death},     {"BDC", Effect::Death},    {"CDA", Effect::Bubble},    {"ACD", Effect::Death},
    {"CDB", Effect::Charm},     {"DCA", Effect::Bump},     {"DAB", Effect::Death},     {"CBD", Effect::Death},
    {"DBC", Effect::Fear},      {"ADC", Effect::Bump},     {"BAD", Effect::Boost},
    {"EFG", Effect::Death},  // the ultimate fire laser
};

struct Shot {
    Power power;
    int level;
    float distance;
};

std::vector<Shot> AllShots() {
    std::vector<Shot> shots;
    for (const Power& power : kPowers)
        for (int level : {0, 2})
            for (float distance : {4.0f, 10.0f}) shots.push_back({power, level, distance});
    return shots;
}

std::string ShotName(const ::testing::TestParamInfo<Shot>& info);
void PrintTo(const Shot& shot, std::ostream* out) {
    *out << shot.power.code << " at level " << shot.level << ", " << shot.distance << " m";
}

std::string ShotName(const ::testing::TestParamInfo<Shot>& info) {
    const Shot& shot = info.param;
    return std::string(shot.power.code) + "_level" + std::to_string(shot.level) + "_" +
           std::to_string(static_cast<int>(shot.distance)) + "m";
}

class PowerCastTable : public content::GameContent, public ::testing::WithParamInterface<Shot> {
protected:
    static constexpr int kLevelWithFourSigns = 6;
    static constexpr float kWatch = 9.0f;  // seconds of game time a cast has to show its effect

    using ComboEntry = kuji::ComboTable::Entry;
    const ComboEntry* Entry() const { return kuji::ComboTable::Find(GetParam().power.code); }

    // The level where all four signs show, the skill at the asked level, every stage kept busy and
    // two enemies of the first stage kept: the target and a bystander for the charmed one to chase.
    ::testing::AssertionResult StartLevel() {
        kuji::DataManager* data = kuji::VDBehaviour::dataManager();
        while (data->GetLevel() < kLevelWithFourSigns) data->NextLevel();
        data->SetSkillLevel(std::string(Entry()->skill), GetParam().level);
        Frames(2);
        if (game()->state() != kuji::Game::States::Home) return ::testing::AssertionFailure() << "not at Home";
        std::vector<kuji::Step*> steps = game()->map->ActiveSteps();
        if (steps.empty() || steps.front()->GetEnemies().size() < 2)
            return ::testing::AssertionFailure() << "the first stage has fewer than two enemies";
        std::vector<kuji::Enemy*> first = steps.front()->GetEnemies();
        target = first[0];
        bystander = first[1];
        for (kuji::Step* step : steps) {
            for (kuji::Enemy* enemy : step->GetEnemies())
                if (enemy != target.Get() && enemy != bystander.Get()) engine::DestroyImmediate(enemy->GetNode());
            engine.GetScene().CreateNode("Busy", step->GetNode());
        }
        // From level 6 on the home screen offers bonuses first: the game starts as "No thanks" starts it.
        game()->setState(kuji::Game::States::Playing);
        if (!RunUntilState(kuji::Game::States::Playing, 2.0f)) return ::testing::AssertionFailure() << "not playing";
        Frames(2);
        character = kuji::VDBehaviour::player()->GetCharacter();
        if (!character) return ::testing::AssertionFailure() << "no character";
        Stand(*target, GetParam().distance, 0.0f);
        Stand(*bystander, 7.0f, 9.0f);
        Frames(2);
        return ::testing::AssertionSuccess();
    }

    // Puts an enemy `ahead` metres in front of the ninja and `aside` to its right, on the ninja's
    // ground, where it stays and never attacks: what moves it afterwards is the power.
    void Stand(kuji::Enemy& enemy, float ahead, float aside) {
        engine::Node& ninja = *character->GetNode();
        engine::Vec3 spot = ninja.Position() + ninja.Forward() * ahead + ninja.Right() * aside;
        enemy.GetNode()->SetPosition(spot);
        enemy.killRange = 0.0f;
        kuji::AgentController* agent = enemy.agentController.Get();
        if (agent) agent->SetSpeed(0.0f, 1000.0f, false);
    }

    // The black hole lands where the view's centre meets an enemy: the player looks at the target.
    void LookAtTarget() {
        engine::Camera* camera = kuji::VDBehaviour::cam()->vdCamera.Get();
        ASSERT_NE(camera, nullptr);
        engine::Node* eye = camera->GetNode();
        engine::Vec3 chest = target->GetNode()->Position() + engine::Vec3{0.0f, 1.0f, 0.0f};
        eye->SetRotation(engine::math::LookRotation(glm::normalize(chest - eye->Position())));
    }

    engine::Button* SignButton(char letter) {
        engine::Node* panel = game()->menuGame->ActionsPanel.Get();
        for (size_t i = 0; i < panel->ChildCount(); ++i) {
            engine::Node* sign = panel->Child(i);
            auto* hands = sign->GetComponent<kuji::ActionHands>();
            if (hands && hands->actionName == std::string(1, letter) && !sign->IsDestroying())
                return sign->GetComponent<engine::Button>();
        }
        return nullptr;
    }

    // The normal signs through their buttons; the ultimate ones as their panel appends them.
    ::testing::AssertionResult Cast() {
        const std::string code = GetParam().power.code;
        for (char letter : code) {
            if (letter >= 'E') {
                kuji::VDBehaviour::player()->skillName += letter;
                continue;
            }
            if (!Click(SignButton(letter))) return ::testing::AssertionFailure() << "sign " << letter;
        }
        return ::testing::AssertionSuccess();
    }

    bool PowerObjectShown() const {
        const std::string name = "Power" + std::to_string(Entry()->powerId);
        engine::Node* node = character->GetNode();
        for (size_t i = 0; i < node->ChildCount(); ++i)
            if (node->Child(i)->Name() == name && node->Child(i)->ActiveInHierarchy()) return true;
        return false;
    }

    bool EffectSeen() const {
        kuji::Enemy* enemy = target.Get();
        switch (GetParam().power.effect) {
            case Effect::Death:
            case Effect::Eaten:
            case Effect::Bubble:
                return !enemy || !enemy->isAlive;
            case Effect::Bump:
                return !enemy || enemy->isPunched;
            case Effect::Paralysis: {
                if (!enemy) return false;
                engine::Node* fx = enemy->fxParalysis[static_cast<size_t>(GetParam().level)].Get();
                return fx && fx->ActiveSelf();
            }
            case Effect::Shrink:
                return enemy && enemy->GetNode()->LocalScale().x < 0.75f * targetScale;
            case Effect::Fear: {
                engine::Node* chased = enemy ? enemy->aggroBehaviour->GetCurrentTarget() : nullptr;
                return chased && chased->Name() == "FearTarget";
            }
            case Effect::Mutation:
                return !enemy && mutation && mutation->ActiveInHierarchy();
            case Effect::Charm: {
                if (!enemy || enemy->aggroBehaviour->focus != kuji::AggroBehaviour::Focus::Enemies) return false;
                engine::Node* chased = enemy->aggroBehaviour->GetCurrentTarget();
                return chased && chased == (bystander ? bystander->GetNode() : nullptr);
            }
            case Effect::Boost:
                return character->fxBoostR && character->fxBoostR->ActiveSelf() && character->animator->speed > 1.0f;
        }
        return false;
    }

    // What the target is doing, for a failure's message.
    std::string Describe() const {
        kuji::Enemy* enemy = target.Get();
        if (!enemy) return " (it is gone)";
        engine::Node* chased = enemy->aggroBehaviour ? enemy->aggroBehaviour->GetCurrentTarget() : nullptr;
        return std::string(" (alive ") + (enemy->isAlive ? "yes" : "no") + ", focus " +
               (enemy->aggroBehaviour && enemy->aggroBehaviour->focus == kuji::AggroBehaviour::Focus::Enemies
                    ? "enemies"
                    : "player") +
               ", chasing " + (chased ? chased->Name() : "nothing") + ", " +
               std::to_string(glm::length(enemy->GetNode()->Position() - character->GetNode()->Position())) +
               " m away)";
    }

    engine::Ref<kuji::Enemy> target;
    engine::Ref<kuji::Enemy> bystander;
    engine::Ref<engine::Node> mutation;
    float targetScale = 1.0f;
    kuji::Character* character = nullptr;
};

TEST_P(PowerCastTable, TheCastShowsItsPowerAndItsEffectReachesTheEnemy) {
    ASSERT_NE(Entry(), nullptr);
    ASSERT_TRUE(StartLevel());
    mutation = target->Mutation;
    targetScale = target->GetNode()->LocalScale().x;
    // The black hole and the kunai rain land where the view's centre meets the ground or an enemy.
    if (std::string(Entry()->skill) == "BlackHole" || std::string(Entry()->skill) == "KunaiRain") LookAtTarget();
    // Knives and sparks fall at random: one draw for every case keeps each case repeatable, whatever
    // the shipped content drew before.
    engine::Random::Seed(3);
    ASSERT_TRUE(Cast());
    bool shown = false;
    bool reached = false;
    engine.RunUntil(
        [&] {
            shown = shown || PowerObjectShown();
            reached = reached || EffectSeen();
            return shown && reached;
        },
        kWatch);
    EXPECT_TRUE(shown) << "Power" << Entry()->powerId << " never showed";
    EXPECT_TRUE(reached) << "the enemy never " << EffectName(GetParam().power.effect) << Describe();
}

INSTANTIATE_TEST_SUITE_P(EveryCode, PowerCastTable, ::testing::ValuesIn(AllShots()), ShotName);

// The chains bonus has no release of its own: its clip shows the chains, throws them ahead and
// they break what they reach, close or far.
class ChainsBonus : public PowerCastTable {};

TEST_P(ChainsBonus, TheButtonShowsTheChainsAndTheyBreakTheEnemyAhead) {
    ASSERT_TRUE(StartLevel());
    game()->menuGame->SetChains(true);
    Frames(1);
    ASSERT_TRUE(Click(game()->menuGame->bChains.Get()));
    bool shown = false;
    engine.RunUntil(
        [&] {
            engine::Node* chains = character->GetNode()->Find("Skill4");
            shown = shown || (chains && chains->ActiveInHierarchy());
            return shown && !target;
        },
        2.0f);
    EXPECT_TRUE(shown) << "the chains never showed";
    EXPECT_FALSE(target) << "the enemy never " << EffectName(Effect::Death) << Describe();
    EXPECT_TRUE(engine.RunUntil([&] { return character->animator->IsInState("Idle"); }, 1.5f));
    EXPECT_FALSE(character->GetNode()->Find("Skill4")->ActiveSelf()) << "the chains stay after their clip";
}

INSTANTIATE_TEST_SUITE_P(Distances, ChainsBonus,
                         ::testing::Values(Shot{{"ABC", Effect::Death}, 0, 4.0f}, Shot{{"ABC", Effect::Death}, 0, 10.0f}),
                         [](const auto& info) { return std::to_string(static_cast<int>(info.param.distance)) + "m"; });

}  // namespace
