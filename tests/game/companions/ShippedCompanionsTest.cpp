// The shipped scene: a companion bonus taken on the home screen comes with the level and fights.
#include <gtest/gtest.h>

#include "engine/core/Time.h"

#include <string>
#include <vector>

#include "game/bonuses/AnimalBehaviour.h"
#include "game/bonuses/BonusManager.h"
#include "game/bonuses/MonkeyBehaviour.h"
#include "game/enemies/Enemy.h"
#include "game/flow/Map.h"
#include "game/flow/Step.h"
#include "game/menus/MenuHome.h"
#include "game/player/Player.h"
#include "tests/game/content/ContentWorld.h"

namespace {

using Bonus = kuji::BonusManager::Bonus;

// Runs on the real content instead of built templates, so it checks that the shipped prefabs, the
// home screen and the bonus manager work together.
class ShippedCompanions : public content::GameContent {
protected:
    // Wraps the enemies in Refs while they are alive, so that the list can still be read after
    // some of them have been destroyed.
    std::vector<engine::Ref<kuji::Enemy>> StageEnemies() const {
        std::vector<engine::Ref<kuji::Enemy>> found;
        for (kuji::Enemy* enemy : game()->map->GetAllEnemiesOnStep()) found.emplace_back(enemy);
        return found;
    }
    // Takes `bonus` as the home screen's offer does and starts the level.
    void StartWith(Bonus bonus) {
        // The ASSERT lines here end only this helper, not the calling test, which goes on to its
        // own checks. The bonus has to be set while still at Home, before the play button starts
        // the level.
        Frames(2);
        ASSERT_EQ(game()->state(), kuji::Game::States::Home);
        game()->bonusManager->SetBonus(bonus);
        ASSERT_TRUE(Click(game()->menuHome->bPlay.Get()));
        ASSERT_TRUE(RunUntilState(kuji::Game::States::Playing, 2.0f));
        Frames(2);
    }
    // Looks only at direct children of the trash, the place where summoned companions are put.
    // Asking for AnimalBehaviour finds a turkey too, since KamikazeTurkey can be used through that
    // type.
    template <typename Behaviour>
    std::vector<Behaviour*> Summoned() const {
        std::vector<Behaviour*> found;
        engine::Node* trash = game()->trash.Get();
        for (size_t i = 0; i < trash->ChildCount(); ++i)
            if (auto* behaviour = trash->Child(i)->GetComponent<Behaviour>()) found.push_back(behaviour);
        return found;
    }
    // True as soon as one enemy is dead or its Ref is empty. An empty list gives false, so callers
    // first check that the stage has enemies.
    bool AnEnemyFell(const std::vector<engine::Ref<kuji::Enemy>>& enemies) const {
        for (const auto& enemy : enemies)
            if (!enemy || !enemy->isAlive) return true;
        return false;
    }
};

// The three animals share one running scene, so each row must bring the game back to Home before
// the next can take its bonus.
TEST_F(ShippedCompanions, TakenAnimalsComeWithTheLevelAndStrikeAnEnemy) {
    struct Case {
        Bonus bonus;
        const char* name;
    };
    for (const Case& row : {Case{Bonus::Bear, "Bear"}, Case{Bonus::Dog, "Dog"}, Case{Bonus::TnTurkey, "Turkey"}}) {
        SCOPED_TRACE(row.name);
        StartWith(row.bonus);
        std::vector<kuji::AnimalBehaviour*> animals = Summoned<kuji::AnimalBehaviour>();
        ASSERT_EQ(animals.size(), 1u);
        // Only the start of the name is compared, which lets an instance carry a suffix after its
        // prefab name.
        EXPECT_EQ(animals.front()->GetNode()->Name().rfind(row.name, 0), 0u);
        std::vector<engine::Ref<kuji::Enemy>> enemies = StageEnemies();
        ASSERT_FALSE(enemies.empty());
        // Game time is used, so the lower bound of 1.5 s measures the simulated wait and not how
        // fast the test runs.
        const double start = engine::Time::GameTime();
        EXPECT_TRUE(engine.RunUntil([&] { return AnEnemyFell(enemies); }, 5.0f)) << "no enemy was struck";
        EXPECT_GE(engine::Time::GameTime() - start, 1.5) << "the animal waits 1.5 s before its first search";
        EXPECT_EQ(game()->state(), kuji::Game::States::Playing);
        EXPECT_EQ(content::ErrorReport(resources()), "");
        // Back home for the next row: the animal leaves in a puff.
        game()->bonusManager->ResetBonuses();
        // Returning to Home has to clear the animal; one left over would make the next row count
        // two instead of one.
        game()->setState(kuji::Game::States::Home);
        Frames(2);
        EXPECT_TRUE(Summoned<kuji::AnimalBehaviour>().empty());
    }
}

TEST_F(ShippedCompanions, TheMonkeyGangCirclesTheNinjaAndItsDartsBringAnEnemyDown) {
    StartWith(Bonus::MonkeyGang);
    std::vector<kuji::MonkeyBehaviour*> gang = Summoned<kuji::MonkeyBehaviour>();
    // The expected number comes from the spots in the shipped scene, so adding or removing a spot
    // there needs no change here. The following check rules out a match of zero with zero.
    ASSERT_EQ(gang.size(), kuji::VDBehaviour::player()->monkeySpots->ChildCount());
    ASSERT_FALSE(gang.empty());
    std::vector<engine::Ref<kuji::Enemy>> enemies = StageEnemies();
    ASSERT_FALSE(enemies.empty());
    bool dartSeen = false;
    // Darts are looked for at every poll, because a dart may already have left the trash by the
    // time an enemy falls. The flag stays set once one has been seen.
    auto fell = [&] {
        engine::Node* trash = game()->trash.Get();
        for (size_t i = 0; i < trash->ChildCount(); ++i)
            dartSeen |= trash->Child(i)->Name().rfind("MonkeyProjectile", 0) == 0;
        return AnEnemyFell(enemies);
    };
    EXPECT_TRUE(engine.RunUntil(fell, 8.0f)) << "no dart brought an enemy down";
    EXPECT_TRUE(dartSeen);
    EXPECT_EQ(game()->state(), kuji::Game::States::Playing);
    EXPECT_EQ(content::ErrorReport(resources()), "");
}

}  // namespace
