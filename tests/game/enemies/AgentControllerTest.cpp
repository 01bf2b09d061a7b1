// The enemy's navigation: placement on the mesh, speed changes with the animation following,
// destinations off the mesh, and a chase over the mesh around a wall.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/nav/NavMesh.h"
#include "tests/game/enemies/EnemyWorld.h"

namespace {

using enemies::EnemyOptions;
using enemies::EnemyWorld;
using enemies::kFrame;
using enemies::Node;
using enemies::Vec3;
using kuji::AgentController;
using kuji::Enemy;

// Drops the height, so two points compare by ground position alone: (3, 2.5, 8) and (3, 0, 8) are
// 0 apart.
float Flat(const Vec3& a, const Vec3& b) { return glm::distance(Vec3{a.x, 0, a.z}, Vec3{b.x, 0, b.z}); }

TEST(AgentController, RunsAQuarterFasterThanItsAgentAndSlowsForAWhileWithItsAnimation) {
    EnemyWorld world;
    world.PlayFloorMap();
    Enemy* enemy = world.SpawnOnRunningStage("Ninja", {0, 0, 12});
    AgentController* agent = enemy->agentController.Get();
    auto* animator = enemy->GetComponent<engine::Animator>();
    // 4 x 1.25 = 5, the base that the later checks return to.
    EXPECT_FLOAT_EQ(agent->GetSpeed(), 5.0f) << "configured at 4";
    enemy->ActivateEnemy(0);
    world.RunFor(0.5f);

    // Stopped for 2 s, with the animation following because the last argument is true.
    agent->SetSpeed(0.0f, 2.0f, true);
    EXPECT_FLOAT_EQ(agent->GetSpeed(), 0.0f);
    EXPECT_FLOAT_EQ(animator->speed, 0.0f);
    world.RunFor(0.3f);  // the agent comes to a halt
    // Taken after the halt, so that the slide to a stop does not count as movement in the next
    // check.
    Vec3 frozen = enemy->GetNode()->Position();
    world.RunFor(1.6f);
    EXPECT_LT(glm::distance(enemy->GetNode()->Position(), frozen), 0.05f);
    // 0.3 + 1.6 = 1.9 s kept the enemy just inside the 2 s stop; these 0.2 s bring it to 2.1 s,
    // just past the end.
    world.RunFor(0.2f);
    EXPECT_FLOAT_EQ(agent->GetSpeed(), 5.0f);
    EXPECT_FLOAT_EQ(animator->speed, 1.0f) << "its former animation speed";
    world.RunFor(0.5f);
    // Half a second at 5 units per second covers at most 2.5 units, so a bound of 1 leaves room
    // for speeding up.
    EXPECT_GT(glm::distance(enemy->GetNode()->Position(), frozen), 1.0f) << "running again";
}

// Applied speed = asked x 1.25; the animation runs at (applied / former) of its normal speed,
// at most twice as fast.
struct SpeedCase {
    // Multiplies the speed the agent reports, which already holds the 1.25, and not the configured
    // 4.
    float factor;
    float speed;
    float animation;
};

class AgentSpeed : public ::testing::TestWithParam<SpeedCase> {};

TEST_P(AgentSpeed, AppliesItsFactorAndTheAnimationFollows) {
    EnemyWorld world;
    world.PlayFloorMap();
    Enemy* enemy = world.SpawnOnRunningStage("Ninja", {0, 0, 12});
    AgentController* agent = enemy->agentController.Get();
    // The factor of 1.25 is applied again to what GetSpeed returned, so even a factor of 1 speeds
    // the agent up: 5 x 1 x 1.25 = 6.25. The duration of -1 sets no end, which the 3 s wait below
    // confirms.
    agent->SetSpeed(agent->GetSpeed() * GetParam().factor, -1.0f, true);
    EXPECT_FLOAT_EQ(agent->GetSpeed(), GetParam().speed);
    EXPECT_FLOAT_EQ(enemy->GetComponent<engine::Animator>()->speed, GetParam().animation);
    world.RunFor(3.0f);
    EXPECT_FLOAT_EQ(agent->GetSpeed(), GetParam().speed) << "for good";
    // Resetting restores the agent alone. A test or caller that wants the normal animation back
    // has to set the animator itself.
    agent->ResetSpeed();
    EXPECT_FLOAT_EQ(agent->GetSpeed(), 5.0f);
    EXPECT_FLOAT_EQ(enemy->GetComponent<engine::Animator>()->speed, GetParam().animation) << "left as it was";
}

// For the factor 3 the ratio is 18.75 / 5 = 3.75, cut to 2; for 0.5 it is 3.125 / 5 = 0.625. The
// names use factor x 10 as a whole number (Times30, Times10, Times5), because a test name cannot
// hold a decimal point.
INSTANTIATE_TEST_SUITE_P(Factors, AgentSpeed,
                         ::testing::Values(SpeedCase{3.0f, 18.75f, 2.0f}, SpeedCase{1.0f, 6.25f, 1.25f},
                                           SpeedCase{0.5f, 3.125f, 0.625f}),
                         [](const auto& info) { return "Times" + std::to_string(static_cast<int>(info.param.factor * 10)); });

TEST(AgentController, IsPlacedOnTheMeshWhenCreatedOrLeftWhereItIsWithoutOne) {
    {
        // Each half has its own block, so the first world is torn down before the second is built.
        EnemyWorld world;
        world.PlayFloorMap();
        Enemy* enemy = world.SpawnOnRunningStage("Dropped", {3, 2.5f, 8});
        EXPECT_NEAR(enemy->GetNode()->Position().y, 0.0f, 0.25f) << "moved down onto the floor";
        EXPECT_NEAR(Flat(enemy->GetNode()->Position(), {3, 0, 8}), 0.0f, 0.05f);
    }
    {
        EnemyWorld world;
        world.PlayFloorMap(false);
        // Emptied before the spawn, so that a message found afterwards comes from this enemy.
        engine::Log::Clear();
        Enemy* enemy = world.SpawnOnRunningStage("Lost", {3, 0, 8});
        EXPECT_LT(glm::distance(enemy->GetNode()->Position(), Vec3{3, 0, 8}), 1e-4f) << "not sent to the origin";
        EXPECT_TRUE(engine::Log::Contains("[ENEMY] Lost: no navigation mesh near"));
    }
}

// The floor ends at z = 25: a destination beyond it cannot be reached, so the agent heads for the
// mesh point nearest to it, searched from 0.1 units out doubling up to 25.6.
struct OffMeshCase {
    float z;
    // Whether the agent ends up with a path after SetDestination.
    bool reached;
};

class AgentOffMesh : public ::testing::TestWithParam<OffMeshCase> {};

TEST_P(AgentOffMesh, HeadsForTheNearestMeshPointIfOneIsInReach) {
    EnemyWorld world;
    world.PlayFloorMap();
    Enemy* enemy = world.SpawnOnRunningStage("Ninja", {0, 0, 12});
    engine::NavMeshAgent* agent = enemy->agentController->navMeshAgent();
    const Vec3 destination{0, 0, GetParam().z};
    engine::NavPath path;
    // A precondition: the direct path must fail, or a path found below would not prove that the
    // fallback search ran.
    ASSERT_FALSE(agent->CalculatePath(destination, path)) << "a failing computation is what this is about";
    enemy->agentController->SetDestination(destination);
    EXPECT_EQ(agent->HasPath(), GetParam().reached);
    if (GetParam().reached) {
        EXPECT_NEAR(agent->Destination().z, 25.0f, 0.6f);
        // From z = 12 to the edge is 13 units, about 2.6 s at speed 5, so 4 s is ample.
        world.RunFor(4.0f);
        EXPECT_GT(enemy->GetNode()->Position().z, 23.0f);
    }
}

// The edge is 11, 22 and 28 units away. The doubling radius finds it at 12.8 for the first and at
// 25.6 for the second, while 28 lies past the last radius.
INSTANTIATE_TEST_SUITE_P(Distances, AgentOffMesh,
                         ::testing::Values(OffMeshCase{36.0f, true}, OffMeshCase{47.0f, true},
                                           OffMeshCase{53.0f, false}),
                         [](const auto& info) { return "Z" + std::to_string(static_cast<int>(info.param.z)); });

// The radius is doubled until it has passed 20. From 0.3 it reaches 19.2, still short of 20, so it
// doubles once more to 38.4.
TEST(AgentController, FindClosestNavPointDoublesItsReachUpToPast20) {
    EnemyWorld world;
    world.PlayFloorMap();
    // 0.3 doubles to 38.4; 0.1 to 25.6.
    EXPECT_NE(AgentController::FindClosestNavPoint({0, 0, 25 + 37.0f}, 0.3f), Vec3{0.0f});
    // The zero vector is the answer when nothing is found, so the probes stay where the nearest
    // mesh point cannot be the origin itself.
    EXPECT_EQ(AgentController::FindClosestNavPoint({0, 0, 25 + 39.5f}, 0.3f), Vec3{0.0f});
    EXPECT_NE(AgentController::FindClosestNavPoint({0, 0, 25 + 24.0f}, 0.1f), Vec3{0.0f});
    EXPECT_EQ(AgentController::FindClosestNavPoint({0, 0, 25 + 26.5f}, 0.1f), Vec3{0.0f});
}

// A woken enemy chases the ninja over the mesh, around the wall between them, walking all the
// way, and the ninja loses when it comes within reach.
TEST(AgentController, ChasesTheNinjaAroundAWallAndKillsIt) {
    EnemyWorld world;
    flow::MapTemplate level;
    EnemyWorld::BuildMap(level, 2);
    // Centred at z = 6 and 8 wide, it spans x from -4 to 4 and z from 5.5 to 6.5, across the
    // straight line from the chaser. The footprint check below uses the same limits, so change
    // both together.
    EnemyWorld::AddBox(*level.Root(), "Wall", {0, 1, 6}, {8, 2, 1}, "Decors");
    Node* stage = level.Root()->Child(0)->Child(0);
    stage->AdoptChild(world.MakeEnemy("Chaser", {0, 0, 12}));
    kuji::Map* map = world.Play(level);
    ASSERT_NE(map, nullptr);
    engine::Ref<Enemy> enemy = map->GetAllEnemiesOnStep().front();
    EXPECT_TRUE(enemy->isActive);
    auto* animator = enemy->GetComponent<engine::Animator>();

    bool walked = false;
    bool throughTheWall = false;
    // The condition also records what it sees each time it is evaluated, so the whole chase is
    // sampled, not just its end. A negative result means that the level was not lost within 15 s.
    double lost = world.TimeWhen(
        [&] {
            Vec3 at = enemy->GetNode()->Position();
            if (std::abs(at.x) < 4.0f && std::abs(at.z - 6.0f) < 0.5f) throughTheWall = true;
            walked = walked || animator->GetBool("Walk");
            return world.game->state() == kuji::Game::States::Lose;
        },
        15.0f);
    ASSERT_GE(lost, 0.0);
    EXPECT_FALSE(throughTheWall);
    EXPECT_TRUE(walked);
    EXPECT_TRUE(enemy->IsKilling());
    EXPECT_LT(glm::distance(enemy->GetNode()->Position(), world.CharacterNode()->Position()), 2.6f);
    // The straight run to a reach of 2.5 takes (12 - 2.5) / 5 = 1.9 s, so the chase must last more
    // than 2.4 s.
    EXPECT_GT(lost, (12.0f - 2.5f) / 5.0f + 0.5f) << "the way round is longer than the straight line";
}

}  // namespace
