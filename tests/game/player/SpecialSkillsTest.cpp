// The bonus skills on the shipped scene: one tap on a shown bonus button plays the character's
// "Special" clip, whose release throws the skill object; one cool-down blocks all five.
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "game/enemies/Enemy.h"
#include "game/flow/Map.h"
#include "game/flow/Step.h"
#include "game/menus/MenuGame.h"
#include "game/menus/MenuHome.h"
#include "game/player/Character.h"
#include "game/player/Player.h"
#include "game/player/SpecialSkills.h"
#include "tests/game/content/ContentWorld.h"

namespace {

using Skills = kuji::SpecialSkills::Skills;

// Throws the bonus skills in the shipped scene and inspects what lands in the game's trash node.
// Setup brings the game to Playing with all five bonus buttons shown; a test then clicks one, runs
// the engine, and finds the thrown object by its name, "Skill" plus the skill's number in the
// Skills enum. The helpers read the live scene at each call, so they follow an object from the
// character into trash and on to its blast. The _launchingSkill flag of SpecialSkills is the
// cool-down that the skills share.
class BonusSkills : public content::GameContent {
protected:
    // The base setup must run first, as it provides the game used here. A failed ASSERT in SetUp
    // makes GoogleTest skip the test body, so the tests can rely on a playing level.
    void SetUp() override {
        content::GameContent::SetUp();
        Frames(2);
        // No enemy interrupts the throws; something keeps each stage busy so the level lasts.
        for (kuji::Step* step : game()->map->ActiveSteps()) {
            for (kuji::Enemy* enemy : step->GetEnemies()) engine::DestroyImmediate(enemy->GetNode());
            engine.GetScene().CreateNode("Busy", step->GetNode());
        }
        ASSERT_TRUE(Click(game()->menuHome->bPlay.Get()));
        ASSERT_TRUE(RunUntilState(kuji::Game::States::Playing, 2.0f));
        kuji::MenuGame* menu = game()->menuGame.Get();
        // The five setters share one signature, which lets a single loop call them through member
        // pointers.
        for (auto show : {&kuji::MenuGame::SetMeteor, &kuji::MenuGame::SetIceBall, &kuji::MenuGame::SetGift,
                          &kuji::MenuGame::SetEdoTensei, &kuji::MenuGame::SetChains})
            (menu->*show)(true);
        Frames(2);
    }

    kuji::Character* character() const { return kuji::VDBehaviour::player()->GetCharacter(); }
    kuji::SpecialSkills* special() const { return character()->GetNode()->GetComponent<kuji::SpecialSkills>(); }
    engine::Button* ButtonOf(Skills skill) const {
        kuji::MenuGame* menu = game()->menuGame.Get();
        // The order must follow the Skills enum, because the enum value is the index. Reordering
        // either one alone would make tests click the wrong button.
        engine::Button* buttons[] = {menu->bMeteor.Get(), menu->bIceBall.Get(), menu->bGift.Get(),
                                     menu->bEdoTensei.Get(), menu->bChains.Get()};
        return buttons[static_cast<int>(skill)];
    }
    // Skill objects thrown so far: they wait under the character until released into trash.
    int Thrown(const std::string& name) const {
        // Counts direct children with exactly this name. An object still waiting under the
        // character, or one that has since turned into something else, is not included.
        int count = 0;
        engine::Node* trash = game()->trash.Get();
        for (size_t i = 0; i < trash->ChildCount(); ++i) count += trash->Child(i)->Name() == name ? 1 : 0;
        return count;
    }
    // Returns the first match, or null if there is none. The tests call it after waiting for
    // Thrown to reach 1, which makes the result unique and not null.
    engine::Node* ThrownObject(const std::string& name) const {
        engine::Node* trash = game()->trash.Get();
        for (size_t i = 0; i < trash->ChildCount(); ++i)
            if (trash->Child(i)->Name() == name) return trash->Child(i);
        return nullptr;
    }
};

TEST_F(BonusSkills, OneCoolDownBlocksEveryBonusSkill) {
    ASSERT_TRUE(Click(ButtonOf(Skills::Meteor)));
    EXPECT_TRUE(special()->_launchingSkill);
    // A meteor that lands is replaced by its explosion, so both names are added up: one throw
    // counts as one before and after landing.
    auto meteors = [&] { return Thrown("Skill0") + Thrown("MeteorExplosion"); };
    engine.RunFor(1.0f);
    EXPECT_EQ(meteors(), 1);
    // The click itself succeeds, since the button is there to press; it is the launch behind it
    // that is refused.
    ASSERT_TRUE(Click(ButtonOf(Skills::Meteor)));
    ASSERT_TRUE(Click(ButtonOf(Skills::Chains)));
    engine.RunFor(0.5f);
    EXPECT_EQ(meteors(), 1) << "a second meteor within 4 s is ignored";
    EXPECT_EQ(special()->GetNode()->Find("Skill4"), nullptr) << "and so is the chains";
    // Brings the time since the first click to 1.0 + 0.5 + 2.7 = 4.2 s, just past the meteor's
    // four seconds.
    engine.RunFor(2.7f);
    EXPECT_FALSE(special()->_launchingSkill);
    ASSERT_TRUE(Click(ButtonOf(Skills::Chains)));
    // Just over the half second, far short of the meteor's cool-down, so the length depends on the
    // skill launched last.
    engine.RunFor(0.55f);
    EXPECT_FALSE(special()->_launchingSkill) << "the chains' cool-down is half a second";
    ASSERT_TRUE(Click(ButtonOf(Skills::IceBall)));
    engine.RunFor(1.0f);
    EXPECT_EQ(Thrown("Skill1"), 1);
}

TEST_F(BonusSkills, TheMeteorFallsAheadOfTheNinjaAndBlastsWhereItLands) {
    engine::Node* model = character()->GetNode();
    // Position and facing are taken before the click, so the landing distance is measured from
    // where the throw began.
    const engine::Vec3 start = model->Position();
    const engine::Vec3 ahead = model->Forward();
    ASSERT_TRUE(Click(ButtonOf(Skills::Meteor)));
    // Stops in the frame in which the meteor reaches trash, before it has fallen far; the height
    // check below needs that.
    ASSERT_TRUE(engine.RunUntil([&] { return Thrown("Skill0") == 1; }, 2.0f));
    engine::Node* meteor = ThrownObject("Skill0");
    EXPECT_GT(meteor->Position().y, start.y + 15.0f);
    // The dot product keeps only the distance along the facing direction, so height and sideways
    // offset do not matter here.
    EXPECT_NEAR(glm::dot(meteor->Position() - start, ahead), 8.5f, 0.5f);
    EXPECT_FLOAT_EQ(meteor->LocalScale().x, 0.5f);
    EXPECT_FLOAT_EQ(meteor->Child(0)->LocalScale().x, 0.5f) << "every part is halved";
    ASSERT_TRUE(engine.RunUntil([&] { return Thrown("MeteorExplosion") > 0; }, 3.0f)) << "it never landed";
    // One more frame gives a second contact of the same landing the chance to add a blast, which
    // the next check would catch.
    Frames(1);
    EXPECT_EQ(Thrown("MeteorExplosion"), 1) << "landing on the floor and the path at once is one blast";
    EXPECT_EQ(Thrown("Skill0"), 0) << "the meteor turned into its blast";
}

TEST_F(BonusSkills, TheIceBallFliesFromBelowTheCameraThroughItsSpawnPoint) {
    ASSERT_TRUE(Click(ButtonOf(Skills::IceBall)));
    ASSERT_TRUE(engine.RunUntil([&] { return Thrown("Skill1") == 1; }, 2.0f));
    engine::Node* ball = ThrownObject("Skill1");
    const float height = ball->Position().y;
    Frames(10);
    EXPECT_LT(ball->Position().y, height) << "the camera sits more than a unit above the spawn point";
    // Measured along the facing direction, so this shows that the ball travels forward and does
    // not merely drop.
    EXPECT_GT(glm::dot(ball->Position() - character()->GetNode()->Position(), character()->GetNode()->Forward()), 2.0f);
}

TEST_F(BonusSkills, TheTombRisesFiveUnitsAheadFacingAsTheNinjaFaces) {
    engine::Node* model = character()->GetNode();
    // A turned ninja tells "ahead of the ninja" apart from "along the world's Z axis".
    model->SetEulerAngles({0.0f, 30.0f, 0.0f});
    ASSERT_TRUE(Click(ButtonOf(Skills::EdoTensei)));
    ASSERT_TRUE(engine.RunUntil([&] { return Thrown("Skill3") == 1; }, 2.0f));
    engine::Node* tomb = ThrownObject("Skill3");
    // At a yaw of 30 degrees forward is about (0.5, 0, 0.87), so the tomb is expected at about
    // (2.5, -2, 4.33) from the ninja.
    const engine::Vec3 expected = model->Position() - engine::Vec3{0.0f, 2.0f, 0.0f} + model->Forward() * 5.0f;
    EXPECT_LT(glm::length(tomb->Position() - expected), 1e-3f);
    EXPECT_NEAR(tomb->EulerAngles().y, 30.0f, 1e-2f);
}

// Launching drops whatever the animator played; a sign cast dropped that way must not leave the
// sign buttons blocked.
TEST_F(BonusSkills, ABonusSkillDuringASignCastFreesTheSigns) {
    kuji::Player* rig = kuji::VDBehaviour::player();
    // Writing the code straight into skillName skips the buttons; the player's per-frame check
    // takes it as if it had been tapped.
    rig->skillName = "ABC";
    engine.RunUntil([&] { return character()->animator->IsInState("FireBall"); }, 2.0f);
    // Makes sure that the signs really are blocked before the bonus skill is launched; otherwise
    // the checks after the click would prove nothing.
    ASSERT_TRUE(rig->skillInCooldown);
    ASSERT_TRUE(Click(ButtonOf(Skills::Gift)));
    // Checked right after the click, long before the fire ball's own clip could have ended and
    // freed the signs.
    EXPECT_FALSE(rig->skillInCooldown);
    EXPECT_EQ(rig->skillName, "");
    ASSERT_TRUE(engine.RunUntil([&] { return Thrown("Skill2") == 1; }, 2.0f)) << "the gift is still thrown";
}

}  // namespace
