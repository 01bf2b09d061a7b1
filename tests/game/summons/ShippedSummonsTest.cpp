// The shipped scene: paralysis and the bug swarm cast through the real character on the first
// stage of the first map, and the enemies there react; the shipped coin mosquito pays out.
#include <gtest/gtest.h>

#include <vector>

#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/SphereCollider.h"
#include "game/bonuses/Moskito.h"
#include "game/menus/CoinDisplay.h"
#include "game/menus/MenuGame.h"
#include "game/player/SkillInfos.h"
#include "game/enemies/Enemy.h"
#include "game/flow/Map.h"
#include "game/flow/Step.h"
#include "game/framework/DataManager.h"
#include "game/menus/MenuHome.h"
#include "game/player/Player.h"
#include "tests/game/content/ContentWorld.h"

namespace {

// Plays the shipped scene from Home into the first stage and checks that summons work with the
// real character, enemies and counter. Both tests click Play, wait for the Playing state, act
// through the player rig, and finish by asking that the resources report no content errors.
// Enemies are held through Refs, because being eaten may destroy them while a test still watches
// them. Cast leaves a finished cast behind it, so powers can be cast one after another.
class ShippedSummons : public content::GameContent {
protected:
    std::vector<engine::Ref<kuji::Enemy>> StageEnemies() const {
        std::vector<engine::Ref<kuji::Enemy>> found;
        engine::Node* stage = game()->map->runningStep->GetNode();
        // Looks at direct children of the running stage; an enemy nested deeper would not be
        // found.
        for (size_t i = 0; i < stage->ChildCount(); ++i)
            if (auto* enemy = stage->Child(i)->GetComponent<kuji::Enemy>()) found.emplace_back(enemy);
        return found;
    }
    // Taps in a code as the sign buttons do and waits for the cast to end.
    void Cast(const char* code) {
        kuji::Player* rig = kuji::VDBehaviour::player();
        // A code left over from before would mix with this one. The ASSERT macros return from the
        // function they stand in, which is why Cast returns void.
        ASSERT_EQ(rig->skillName, "");
        rig->skillName = code;
        // The rig picks the code up during a frame; the cooldown flag then shows that it was
        // accepted as a power.
        Frames(1);
        ASSERT_TRUE(rig->skillInCooldown) << code;
        ASSERT_TRUE(engine.RunUntil([&] { return !rig->skillInCooldown; }, 3.0f)) << code << " never ended";
    }
};

TEST_F(ShippedSummons, ParalysedEnemiesStandStillAndTheSwarmEatsThem) {
    Frames(2);
    ASSERT_EQ(game()->state(), kuji::Game::States::Home);
    ASSERT_TRUE(Click(game()->menuHome->bPlay.Get()));
    ASSERT_TRUE(RunUntilState(kuji::Game::States::Playing, 2.0f));
    Frames(2);
    std::vector<engine::Ref<kuji::Enemy>> enemies = StageEnemies();
    ASSERT_FALSE(enemies.empty()) << "the first stage has no enemies";

    // The level is set before the cast because it picks the effect: level 2 lights fxParalysis[2],
    // hence the check for at least three entries.
    kuji::VDBehaviour::dataManager()->SetSkillLevel("Paralysis", 2);
    Cast("ACB");
    for (const auto& enemy : enemies) {
        ASSERT_TRUE(enemy);
        EXPECT_FLOAT_EQ(enemy->GetNode()->GetComponent<engine::NavMeshAgent>()->speed, 0.0f) << enemy->GetNode()->Name();
        ASSERT_GE(enemy->fxParalysis.size(), 3u);
        EXPECT_TRUE(enemy->fxParalysis[2]->ActiveSelf());
    }

    Cast("BCA");
    engine::Node* map = game()->map->GetNode();
    bool swarm = false;
    // Compares the start of the name, since the swarm's objects carry a level after it, as in
    // "InvokeBugs0".
    for (size_t i = 0; i < map->ChildCount(); ++i) swarm |= map->Child(i)->Name().rfind("InvokeBugs", 0) == 0;
    ASSERT_TRUE(swarm) << "no swarm under the map";
    // One enemy is enough. The Ref is tested before isAlive is read, as an eaten enemy may already
    // be gone.
    auto eaten = [&] {
        for (const auto& enemy : enemies)
            if (!enemy || !enemy->isAlive) return true;
        return false;
    };
    EXPECT_TRUE(engine.RunUntil(eaten, 9.0f)) << "no enemy was eaten";
    EXPECT_EQ(game()->state(), kuji::Game::States::Playing);
    EXPECT_EQ(content::ErrorReport(resources()), "");
}

}  // namespace

namespace {

// The shipped mosquito flies to its hover point ahead of the stage, and a power held inside it
// squeezes coins that reach the in-game counter.
TEST_F(ShippedSummons, TheMosquitoHoversAheadAndPaysOutCoins) {
    Frames(2);
    ASSERT_TRUE(Click(game()->menuHome->bPlay.Get()));
    ASSERT_TRUE(RunUntilState(kuji::Game::States::Playing, 2.0f));
    kuji::Player* rig = kuji::VDBehaviour::player();
    rig->CreateMoskito();
    auto* moskito = game()->trash->GetComponentInChildren<kuji::Moskito>();
    ASSERT_NE(moskito, nullptr);
    // The mosquito stops once within three units of its hover point, so the wait allows 3.5;
    // waiting for it to arrive exactly would time out.
    ASSERT_TRUE(engine.RunUntil(
        [&] { return glm::length(moskito->GetNode()->Position() - moskito->_destination) <= 3.5f; }, 8.0f))
        << "it never reached its hover point";

    engine::Node* power = engine.GetScene().CreateNode("Power", game()->trash.Get());
    power->SetPosition(moskito->GetNode()->Position());
    auto* shape = power->AddComponent<engine::SphereCollider>();
    shape->SetTrigger(true);
    shape->SetRadius(0.5f);
    power->AddComponent<kuji::SkillInfos>();
    // Three frames squeeze out a few of its 25 coins without emptying it.
    Frames(3);
    engine::DestroyImmediate(power);
    EXPECT_LT(moskito->_coins, kuji::Moskito::MAX_COINS);
    const int thrown = kuji::Moskito::MAX_COINS - moskito->_coins;
    kuji::CoinDisplay* counter = game()->menuGame->coinDisplay.Get();
    // Read after the squeeze but before any coin lands, as a coin takes 2 to 2.5 seconds to count.
    // With 22 coins left, the counter must rise by exactly 3 within the 3 seconds allowed.
    const int before = counter->_nbCoins;
    EXPECT_TRUE(engine.RunUntil([&] { return counter->_nbCoins == before + thrown; }, 3.0f));
    EXPECT_EQ(content::ErrorReport(resources()), "");
}

}  // namespace
