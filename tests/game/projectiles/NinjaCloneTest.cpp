// Enemy ninjas that clone themselves when their stage begins, on a floored two-stage map.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/enemies/AgentController.h"
#include "game/enemies/AggroBehaviour.h"
#include "game/projectiles/NinjaCloneBehaviour.h"
#include "tests/game/enemies/EnemyWorld.h"

namespace {

using engine::Node;
using engine::Vec3;

// Sets up the two-stage map, the clone template and the puff effect. The catalogue holds plain
// pointers, so this class keeps ownership of both nodes for as long as it lives. Cloners are added
// with PlaceCloner before the map is loaded or played.
class Clones : public enemies::EnemyWorld {
public:
    static constexpr const char* kCloneName = "TestCloner";

    Clones() {
        BuildMap(level_, 2);
        // The template for the clones carries the cloning behaviour itself, so a clone could clone
        // in turn unless its isCloned flag is set; the last test depends on this.
        cloneTemplate_ = Cloner(kCloneName, {0, 0, 0});
        catalogue->prefabs.push_back({kCloneName, cloneTemplate_.get()});
        puff_ = Node::CreateDetached("PuffEffect");
        catalogue->fxPrefab.push_back({"PuffEffect", puff_.get()});
    }

    // An enemy with two clone spots beside it and the cloning behaviour.
    std::unique_ptr<Node> Cloner(const std::string& name, const Vec3& position) {
        enemies::EnemyOptions slow;
        slow.agentSpeed = 0.5f;  // far from reaching the ninja during a test
        std::unique_ptr<Node> root = MakeEnemy(name, position, slow);
        auto* cloning = root->AddComponent<kuji::NinjaCloneBehaviour>();
        cloning->cloneName = kCloneName;
        for (float side : {-2.0f, 2.0f}) {
            Node* spot = root->AdoptChild(Node::CreateDetached("Spot"));
            // One spot lies two units to each side and half a unit ahead, in the enemy's own axes.
            spot->SetLocalPosition({side, 0, 0.5f});
            cloning->cloneSpot.push_back(spot);
        }
        return root;
    }
    // Puts a cloner on stage `index` of the template (before the level is played).
    void PlaceCloner(int index, const Vec3& position) {
        level_.Root()->Child(0)->Child(static_cast<size_t>(index))->AdoptChild(Cloner("Cloner", position));
    }
    // Null when the stage has no cloner, which is why the tests assert the result before using it.
    kuji::NinjaCloneBehaviour* ClonerOn(int index) const {
        Node* found = Stage(index)->Find("Cloner");
        return found ? found->GetComponent<kuji::NinjaCloneBehaviour>() : nullptr;
    }
    // An agent speed of zero marks the moment cloning begins, since the behaviour halts its enemy;
    // CreateClone ends the halt.
    static bool Stopped(kuji::NinjaCloneBehaviour& cloning) {
        return cloning._enemy->agentController->GetSpeed() == 0.0f;
    }
    std::vector<kuji::Enemy*> EnemiesOn(int index) const { return Stage(index)->GetComponentsInChildren<kuji::Enemy>(); }

private:
    std::unique_ptr<Node> cloneTemplate_;
    std::unique_ptr<Node> puff_;
};

TEST(NinjaCloneTest, OnTheFirstStageTheCloningStartsItsDelayAfterPlayBegins) {
    Clones world;
    world.PlaceCloner(0, {0, 0, 6});
    world.Load(world.level_);
    kuji::NinjaCloneBehaviour* cloning = world.ClonerOn(0);
    ASSERT_NE(cloning, nullptr);
    world.RunFor(2.0f);
    EXPECT_FALSE(cloning->isCloned) << "nothing happens before the game plays";
    double start = world.Now();
    world.game->setState(kuji::Game::States::Playing);
    double stopped = world.TimeWhen([&] { return Clones::Stopped(*cloning); }, 3.0f);
    ASSERT_GT(stopped, 0.0);
    EXPECT_TRUE(cloning->isCloned);
    // The delay runs from the switch to Playing, not from loading, which was two seconds earlier.
    EXPECT_NEAR(stopped - start, cloning->invokeDelay, 0.05);
}

TEST(NinjaCloneTest, OnALaterStageItAlsoWaitsForThePlayerToLand) {
    Clones world;
    world.PlaceCloner(1, {0, 0, 6});
    kuji::Map* map = world.Play(world.level_);
    kuji::NinjaCloneBehaviour* cloning = world.ClonerOn(1);
    ASSERT_NE(cloning, nullptr);
    world.RunFor(2.0f);
    EXPECT_FALSE(cloning->isCloned) << "its stage has not begun";
    flow::FlowWorld::Clear(*world.StageOf(*map, 0));
    double reached = world.TimeWhen([&] { return map->actualStep == 1; }, 5.0f);
    ASSERT_GT(reached, 0.0);
    float jump = map->runningStep->jumpDuration;
    double stopped = world.TimeWhen([&] { return Clones::Stopped(*cloning); }, 6.0f);
    ASSERT_GT(stopped, 0.0);
    // Time counts from the change of actualStep, when the jump is still ahead, so its duration is
    // added to the delay.
    EXPECT_NEAR(stopped - reached, cloning->invokeDelay + jump, 0.05);
}

TEST(NinjaCloneTest, TwoSpotsGiveExactlyTwoClonesThatChaseAndNeverCloneAgain) {
    Clones world;
    world.PlaceCloner(0, {0, 0, 6});
    world.Play(world.level_);
    kuji::NinjaCloneBehaviour* cloning = world.ClonerOn(0);
    ASSERT_GT(world.TimeWhen([&] { return Clones::Stopped(*cloning); }, 3.0f), 0.0);
    // Empties the list of played effects so that the smoke counted below comes from the cloning
    // alone.
    world.NewEffects();
    size_t before = world.EnemiesOn(0).size();

    cloning->CreateClone();  // the cloning animation's climax
    std::vector<kuji::Enemy*> now = world.EnemiesOn(0);
    ASSERT_EQ(now.size(), before + 2);
    Node* target = cloning->_enemy->aggroBehaviour->_target.Get();
    ASSERT_NE(target, nullptr);
    for (size_t k = 0; k < 2; ++k) {
        // The clones are expected after the existing enemies in the list, so they start at index
        // before.
        kuji::Enemy* clone = now[before + k];
        SCOPED_TRACE(k);
        EXPECT_EQ(clone->GetNode()->Parent(), cloning->GetNode()->Parent()) << "a sibling of its maker";
        EXPECT_TRUE(clone->isActive);
        EXPECT_TRUE(clone->GetComponent<kuji::NinjaCloneBehaviour>()->isCloned);
        EXPECT_EQ(clone->aggroBehaviour->_target.Get(), target);
    }
    EXPECT_FALSE(Clones::Stopped(*cloning)) << "the maker runs again";
    int puffs = 0;
    // rfind with position 0 matches only at the start of the name, so instances whose names carry
    // a suffix still count.
    for (size_t i = 0; i < world.trash->ChildCount(); ++i) puffs += world.trash->Child(i)->Name().rfind("PuffEffect", 0) == 0;
    EXPECT_EQ(puffs, 2);
    int smoke = 0;
    for (const flow::PlayedEffect& effect : world.NewEffects()) smoke += effect.channel == "Mutation";
    EXPECT_GE(smoke, 1);  // the two puffs of one moment share the sound's repeat guard

    // Three seconds is as long as the maker was given to start cloning, so the same span is given
    // to its clones.
    world.RunFor(3.0f);
    EXPECT_EQ(world.EnemiesOn(0).size(), before + 2) << "a clone cloned";
}

}  // namespace
