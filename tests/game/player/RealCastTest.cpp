// The shipped scene: casts through the real sign buttons and the real clips.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/ui/Image.h"
#include "engine/core/Engine.h"
#include "game/enemies/Enemy.h"
#include "game/flow/Map.h"
#include "game/flow/Step.h"
#include "game/framework/DataManager.h"
#include "game/menus/MenuGame.h"
#include "game/menus/MenuHome.h"
#include "game/player/ActionHands.h"
#include "game/player/Character.h"
#include "game/player/ComboTable.h"
#include "game/player/Player.h"
#include "game/player/UpgradesManager.h"
#include "tests/game/content/ContentWorld.h"

namespace {

class RealCast : public content::GameContent {
protected:
    ::testing::AssertionResult StartLevel() {
        Frames(2);
        if (game()->state() != kuji::Game::States::Home) return ::testing::AssertionFailure() << "not at Home";
        // Something besides its landing point keeps every stage busy, so the level lasts the casts;
        // the stages' enemies go, so that none of them cuts a cast short by reaching the ninja.
        for (kuji::Step* step : game()->map->ActiveSteps()) {
            for (kuji::Enemy* enemy : step->GetEnemies()) engine::DestroyImmediate(enemy->GetNode());
            engine.GetScene().CreateNode("Busy", step->GetNode());
        }
        if (!Click(game()->menuHome->bPlay.Get())) return ::testing::AssertionFailure() << "no play button";
        if (!RunUntilState(kuji::Game::States::Playing, 2.0f)) return ::testing::AssertionFailure() << "not playing";
        Frames(2);
        return ::testing::AssertionSuccess();
    }
    engine::Button* SignButton(const std::string& letter) {
        engine::Node* panel = game()->menuGame->ActionsPanel.Get();
        for (size_t i = 0; i < panel->ChildCount(); ++i) {
            engine::Node* sign = panel->Child(i);
            auto* hands = sign->GetComponent<kuji::ActionHands>();
            if (hands && hands->actionName == letter && !sign->IsDestroying()) return sign->GetComponent<engine::Button>();
        }
        return nullptr;
    }
};

TEST_F(RealCast, ThreeTapsCastAFireBallAndTheSignsComeBack) {
    ASSERT_TRUE(StartLevel());
    kuji::Player* rig = kuji::VDBehaviour::player();
    engine::Animator* animator = rig->GetCharacter()->animator.Get();
    ASSERT_NE(animator, nullptr);

    for (const char* letter : {"A", "B", "C"}) ASSERT_TRUE(Click(SignButton(letter))) << letter;
    EXPECT_EQ(rig->skillName, "ABC");
    EXPECT_TRUE(rig->skillInCooldown);
    ASSERT_TRUE(engine.RunUntil([&] { return animator->IsInState("FireBall"); }, 1.0f));
    EXPECT_EQ(rig->currentSkill, "FireBall");
    // The throw shows: the right arm swings on from where the clip began.
    engine::Node* arm = rig->GetCharacter()->GetNode()->Find("Model/ArmR");
    ASSERT_NE(arm, nullptr);
    const engine::Quat start = arm->LocalRotation();
    engine.RunFor(0.4f);
    EXPECT_LT(std::fabs(glm::dot(arm->LocalRotation(), start)), 0.99f);

    ASSERT_TRUE(engine.RunUntil([&] { return !rig->skillInCooldown; }, 3.0f));
    EXPECT_EQ(rig->skillName, "");
    Frames(1);
    EXPECT_TRUE(animator->IsInState("Idle"));
    for (const char* letter : {"A", "B", "C"})
        EXPECT_EQ(SignButton(letter)->GetNode()->GetComponent<engine::Image>()->GetColor(), engine::Color::white)
            << letter;
    EXPECT_FALSE(engine::Log::Contains("has no receiver")) << "a clip event reached no component";
}

// Every shipped cast clip, at every skill level, ends the cast and puts the animator's speed back.
TEST_F(RealCast, EveryCastClipFreesTheSignsAtEveryLevel) {
    ASSERT_TRUE(StartLevel());
    kuji::Player* rig = kuji::VDBehaviour::player();
    kuji::Character* character = rig->GetCharacter();
    engine::Animator* animator = character->animator.Get();
    const int top = static_cast<int>(kuji::VDBehaviour::upgradesManager()->GetDatas("FireBall").prices.size()) - 1;
    ASSERT_GT(top, 0);
    for (const kuji::ComboTable::Entry& entry : kuji::ComboTable::Entries()) {
        const std::string skill(entry.skill);
        for (int level = 0; level <= top; ++level) {
            SCOPED_TRACE(skill + " at level " + std::to_string(level));
            kuji::VDBehaviour::dataManager()->SetSkillLevel(skill, level);
            rig->skillInCooldown = true;
            rig->skillName = std::string(entry.code);
            character->PlaySkill(skill);
            Frames(1);
            EXPECT_TRUE(animator->IsInState(skill));
            EXPECT_TRUE(engine.RunUntil([&] { return !rig->skillInCooldown; }, 3.0f));
            EXPECT_EQ(rig->skillName, "");
            if (skill != "Boost") { EXPECT_FLOAT_EQ(animator->speed, 1.0f); }  // a boost keeps its own speed for 8 s
            if (skill == "Boost") character->DesactivateBoost();  // the next casts start at the normal speed
            Frames(1);
        }
    }
}

}  // namespace
