// The animal companions: where they stand, which enemy they go for, how they wait, strike, come
// back after a stage change, and leave when the level ends; the turkey's charge and its loss.
#include <set>

#include "tests/game/companions/CompanionsWorld.h"

#include "game/flow/Map.h"
#include "game/flow/Step.h"

namespace {

using companions::Near;
using engine::Node;
using engine::Vec3;
using kuji::AnimalBehaviour;
using State = kuji::Game::States;

// Each test here begins with the floored map already in play. Tests keep companions and enemies in
// engine::Ref rather than raw pointers wherever the object may be destroyed while frames run,
// because the Ref then tests false instead of dangling.
class AnimalTest : public ::testing::Test, public companions::CompanionsWorld {
protected:
    void SetUp() override { PlayFloorMap(); }
    kuji::Enemy* StandingEnemy(const std::string& name, const Vec3& position) {
        enemies::EnemyOptions still;
        still.navigation = false;  // stays where it is put, out of reach of the ninja
        return SpawnOnRunningStage(name, position, still);
    }
};

struct Side {
    const char* operation;
    float side;
};

// A side of -1 means three units to the ninja's left and +1 three to its right, both two ahead.
// The same sign fixes the expected _closest flag: the right-hand animals have it set, the dog does
// not.
TEST_F(AnimalTest, TheDogStandsOnTheLeftTheBearAndTurkeyOnTheRight) {
    for (const Side& row : {Side{"CreateDog", -1.0f}, Side{"CreateBear", 1.0f}, Side{"CreateTurkey", 1.0f}}) {
        AnimalBehaviour* animal = Summon(row.operation);
        ASSERT_NE(animal, nullptr) << row.operation;
        EXPECT_TRUE(Near(animal->GetNode()->Position(), BesideNinja(row.side))) << row.operation;
        EXPECT_EQ(animal->_closest, row.side == 1.0f) << row.operation;
        EXPECT_EQ(animal->GetNode()->Parent(), trash) << row.operation;
    }
}

// Both enemies are ahead of the ninja, one at z 6 and one at z 12, so _closest alone has to split
// the two animals between them. The bear, with the flag set, takes the first and the dog the
// second.
TEST_F(AnimalTest, TheBearTakesTheNearerEnemyAndTheDogTheFartherAndBothStrike) {
    engine::Ref<kuji::Enemy> nearer = StandingEnemy("Near", {2, 0, 6});
    engine::Ref<kuji::Enemy> farther = StandingEnemy("Far", {-2, 0, 12});
    engine::Ref<AnimalBehaviour> bear = Summon("CreateBear");
    engine::Ref<AnimalBehaviour> dog = Summon("CreateDog");
    // 1.4 s stops just short of the 1.5 s search delay, and the further 0.2 s brings the total to
    // 1.6 s, just past it. Together the two checks pin the delay from both sides.
    RunFor(1.4f);
    EXPECT_FALSE(bear->_target) << "the search waits 1.5 s";
    RunFor(0.2f);
    EXPECT_EQ(bear->_target.Get(), nearer.Get());
    EXPECT_EQ(dog->_target.Get(), farther.Get());
    // A struck enemy may be marked dead or already destroyed when the condition is polled, so an
    // empty Ref counts as a strike too.
    EXPECT_TRUE(engine.RunUntil([&] { return !nearer || !nearer->isAlive; }, 3.0f)) << "the bear never struck";
    EXPECT_TRUE(engine.RunUntil([&] { return !farther || !farther->isAlive; }, 3.0f)) << "the dog never struck";
    EXPECT_EQ(game->state(), State::Playing);
}

TEST_F(AnimalTest, WithNothingAliveToAttackTheAnimalWaitsWhereItStands) {
    struct Case {
        const char* name;
        bool deadEnemy;
    };
    for (const Case& row : {Case{"empty stage", false}, Case{"only a dead enemy", true}}) {
        // The dead enemy is left on the stage for the whole row, so the late arrival below must be
        // picked while a dead one is still there.
        if (row.deadEnemy) StandingEnemy("Dead", {0, 0, 6})->isAlive = false;
        AnimalBehaviour* bear = Summon("CreateBear");
        const Vec3 start = bear->GetNode()->Position();
        // 4 s covers the 1.5 s initial wait and leaves 2.5 s in which repeated searches must go on
        // finding nothing.
        RunFor(4.0f);
        EXPECT_FALSE(bear->_target) << row.name;
        EXPECT_FALSE(bear->_isRotating) << row.name;
        EXPECT_TRUE(Near(bear->GetNode()->Position(), start)) << row.name;
        // Still looking: an enemy that shows up is taken within one retry.
        engine::Ref<kuji::Enemy> late = StandingEnemy("Late" + std::string(row.name), {1, 0, 7});
        RunFor(0.55f);
        EXPECT_EQ(bear->_target.Get(), late.Get()) << row.name;
        // Bear and late enemy both go before the next row, and the extra frame lets the
        // destruction take effect. Otherwise a living target would spoil the row that expects
        // none.
        engine::Destroy(bear->GetNode());
        engine::Destroy(late->GetNode());
        Frames(1);
    }
}

// Win and Lose go through the same steps. The dog must be caught away from its start, since the
// risk is a leap still in progress acting on an animal that the level's end has removed.
TEST_F(AnimalTest, TheLevelEndingRemovesEveryAnimalWithOnePuffEvenMidLeap) {
    for (State end : {State::Win, State::Lose}) {
        engine::Ref<kuji::Enemy> prey = StandingEnemy("Prey", {0, 0, 14});
        engine::Ref<AnimalBehaviour> dog = Summon("CreateDog");
        engine::Ref<AnimalBehaviour> bear = Summon("CreateBear");
        const Vec3 start = dog->GetNode()->Position();
        // Having moved more than one unit from its summoning spot is the sign that the leap has
        // begun; the dog waits in place until then.
        ASSERT_TRUE(engine.RunUntil([&] { return glm::length(dog->GetNode()->Position() - start) > 1.0f; }, 4.0f))
            << "the dog never leapt";
        // The puffs already in the trash are counted first, so the +2 below means exactly one new
        // puff for the dog and one for the bear.
        const size_t puffsBefore = InTrash("PuffEffect").size();
        game->setState(end);
        Frames(2);
        EXPECT_FALSE(dog) << kuji::ToString(end);
        EXPECT_FALSE(bear) << kuji::ToString(end);
        EXPECT_EQ(InTrash("PuffEffect").size(), puffsBefore + 2) << kuji::ToString(end);
        RunFor(2.0f);
        EXPECT_TRUE(InTrash("Dog").empty()) << "a leap brought it back";
        // The dog may have killed the prey before the level ended, so the Ref is checked before
        // its node is used.
        if (prey) engine::Destroy(prey->GetNode());
        // The row left the game in an end state, so a new level is started for the next one.
        PlayFloorMap();
    }
}

// The bear is summoned on the right, yet after the stage change it is expected on the left like
// the dog. The side used at summoning does not apply to the leap back.
TEST_F(AnimalTest, AfterAStageChangeEveryAnimalLandsOnTheNinjasLeft) {
    engine::Ref<AnimalBehaviour> dog = Summon("CreateDog");
    engine::Ref<AnimalBehaviour> bear = Summon("CreateBear");
    Frames(1);
    Clear(*game->map->runningStep);  // the crate goes: the ninja jumps on to the second stage
    ASSERT_TRUE(engine.RunUntil([&] { return game->map->actualStep == 1; }, 3.0f));
    // The duration is read from stage 1, the stage being jumped to, not from the one just cleared.
    const float jump = StageOf(*game->map, 1)->jumpDuration;
    // The stage change is noticed at the next search; the leap back follows the ninja's own jump + 1.5 s.
    RunFor(jump + 1.5f + 0.5f);
    // BesideNinja is worked out again at every poll, so the target follows the ninja if it is
    // still moving. The tolerance is 0.05 instead of the default 0.01.
    ASSERT_TRUE(engine.RunUntil([&] { return Near(dog->GetNode()->Position(), BesideNinja(-1.0f), 0.05f); }, 3.0f))
        << "the dog never came back";
    ASSERT_TRUE(engine.RunUntil([&] { return Near(bear->GetNode()->Position(), BesideNinja(-1.0f), 0.05f); }, 3.0f))
        << "the bear never came back to the left";
}

// The sound is chosen at random, so the test gathers the distinct channels over 40 cries. With an
// even choice among three, the chance of missing one is about 3 × (2/3)^40, under one in a
// million.
TEST_F(AnimalTest, EachAnimalCriesOneOfItsThreeSoundsKeyedByItself) {
    struct Cry {
        const char* operation;
        const char* prefix;
    };
    for (const Cry& row : {Cry{"CreateBear", "Bear"}, Cry{"CreateDog", "WolfCuteAttack"}, Cry{"CreateTurkey", "Turkey"}}) {
        AnimalBehaviour* animal = Summon(row.operation);
        // The instance id is the last part of the channel name, so two animals of one kind have
        // separate channels. A bear with id 57 would cry on Bear157, Bear257 and Bear357.
        const std::string key = std::to_string(animal->InstanceId());
        // This call discards the effects recorded so far, such as those of the summoning, so that
        // only the cries are collected.
        NewEffects();
        std::set<std::string> heard;
        for (int i = 0; i < 40; ++i) {
            animal->AnimalSound();
            Frames(3);
            for (const flow::PlayedEffect& effect : NewEffects()) {
                heard.insert(effect.channel);
                EXPECT_GE(effect.pitch, 0.8f);
                EXPECT_LE(effect.pitch, 1.2f);
            }
        }
        std::set<std::string> expected;
        for (int n = 1; n <= 3; ++n) expected.insert(row.prefix + std::to_string(n) + key);
        EXPECT_EQ(heard, expected) << row.prefix;
        engine::Destroy(animal->GetNode());
        Frames(1);
    }
    EXPECT_EQ(AnimalBehaviour::SoundPrefix(static_cast<kuji::Animals>(7)), "");
}

// The trigger handler is called directly with two colliders, one on an untagged node and one on a
// node tagged PlayerSkill; only the second may set off the removal. The waits of 0.45 s and then
// 0.1 s bracket the half second.
TEST_F(AnimalTest, ATurkeyHitByAPowerGoesAfterHalfASecondAndIsNotReplaced) {
    engine::Ref<AnimalBehaviour> turkey = Summon("CreateTurkey");
    Node* power = engine.GetScene().CreateNode("Power");
    power->SetTag("PlayerSkill");
    auto* touch = power->AddComponent<engine::SphereCollider>();
    Node* other = engine.GetScene().CreateNode("Decor");
    turkey->OnTriggerEnter(other->AddComponent<engine::SphereCollider>());
    Frames(1);
    ASSERT_TRUE(turkey) << "an untagged contact does nothing";
    turkey->OnTriggerEnter(touch);
    RunFor(0.45f);
    EXPECT_TRUE(turkey);
    RunFor(0.1f);
    EXPECT_FALSE(turkey);
    // Two more seconds without a turkey show that this way of losing it brings no replacement,
    // unlike a landing.
    RunFor(2.0f);
    EXPECT_TRUE(InTrash("Turkey").empty());
}

TEST_F(AnimalTest, ATurkeyThatLandsBlowsUpAndAFreshOneStandsOnTheRightAtOnce) {
    StandingEnemy("Prey", {1, 0, 8});
    engine::Ref<AnimalBehaviour> turkey = Summon("CreateTurkey");
    engine::Ref<kuji::TNT> charge = turkey->GetNode()->GetComponentInChildren<kuji::TNT>();
    ASSERT_TRUE(engine.RunUntil([&] { return charge && charge->boom; }, 4.0f)) << "the charge never went off";
    Node* fresh = nullptr;
    // The turkey that blew up is still in the trash at this moment, so the replacement is found as
    // the one whose node differs.
    for (Node* candidate : InTrash("Turkey"))
        if (candidate != turkey->GetNode()) fresh = candidate;
    ASSERT_NE(fresh, nullptr) << "no replacement at once";
    EXPECT_TRUE(Near(fresh->Position(), BesideNinja(1.0f)));
    // By now the old turkey must be gone, and the count of one shows that a single landing made a
    // single replacement.
    RunFor(0.6f);
    EXPECT_FALSE(turkey);
    EXPECT_EQ(InTrash("Turkey").size(), 1u);
}

}  // namespace
