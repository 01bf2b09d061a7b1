// How an enemy reacts to each kind of power: bumped away, eaten, bubbled, charmed, mutated.
#include <gtest/gtest.h>

#include "engine/physics/SphereCollider.h"
#include "engine/tween/Tweening.h"
#include "tests/game/enemies/EnemyWorld.h"

namespace {

using enemies::EnemyOptions;
using enemies::EnemyWorld;
using enemies::kFrame;
using enemies::Node;
using enemies::SkillType;
using enemies::Vec3;
using kuji::AggroBehaviour;
using kuji::Enemy;

constexpr double kTolerance = 3 * kFrame;

// A bumped enemy breaks on the first thing it hits, or 2 s after the bump if it hits nothing.
// It flies back at 24 units a second; a wall 7.2 units behind it is hit 0.3 s later.
struct BumpCase {
    bool wall;
    double breaksAfter;
    const char* name;
};
void PrintTo(const BumpCase& c, std::ostream* out) { *out << c.name; }

class EnemyBumped : public ::testing::TestWithParam<BumpCase> {};

TEST_P(EnemyBumped, BreaksOnWhatItHitsOrAfterTwoSeconds) {
    EnemyWorld world;
    world.PlayFloorMap(false);  // no floor: only the wall is there to be hit
    EnemyOptions loose;
    loose.navigation = false;
    engine::Ref<Enemy> enemy = world.SpawnOnRunningStage("Ninja", {0, 0, 12}, loose);
    if (GetParam().wall) EnemyWorld::AddBox(*world.Stage(0), "Wall", {0, 2, 12 - 0.4f - 7.2f - 0.5f}, {8, 4, 1}, "Decors");
    world.Frames(1);

    double bumped = world.Now();
    enemy->Damage(SkillType::Bump, nullptr);
    EXPECT_TRUE(enemy->isPunched);
    EXPECT_TRUE(enemy->isAlive) << "it flies as a body until it breaks";
    world.RunFor(0.1f);
    ASSERT_TRUE(enemy);
    EXPECT_LT(enemy->GetNode()->Position().z, 11.0f) << "thrown backwards";
    double broke = world.TimeWhen([&] { return !enemy; }, 3.0f);
    ASSERT_GE(broke, 0.0);
    EXPECT_NEAR(broke - bumped, GetParam().breaksAfter, 0.05);
}

INSTANTIATE_TEST_SUITE_P(Cases, EnemyBumped,
                         ::testing::Values(BumpCase{true, 0.3, "IntoAWall"}, BumpCase{false, 2.0, "IntoNothing"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EnemyReaction, AnEatenEnemyStaysAliveOneSecondThenStopsAndBreaksThreeSecondsLater) {
    EnemyWorld world;
    world.PlayFloorMap();
    engine::Ref<Enemy> enemy = world.SpawnOnRunningStage("Ninja", {0, 0, 8});
    double eaten = world.Now();
    enemy->Damage(SkillType::Bug, nullptr);
    world.RunFor(0.9f);
    EXPECT_TRUE(enemy->isAlive);
    EXPECT_FALSE(enemy->IsStopped());
    double stopped = world.TimeWhen([&] { return !enemy->isAlive; });
    EXPECT_NEAR(stopped - eaten, 1.0, kTolerance);
    EXPECT_TRUE(enemy->IsStopped());
    enemy->Damage(SkillType::Fire, nullptr);  // ignored: it is already dead
    double broke = world.TimeWhen([&] { return !enemy; });
    EXPECT_NEAR(broke - eaten, 4.0, kTolerance);
}

// A bubble with a body stops over the enemy, swells and carries it off; it breaks 3 s after the hit.
struct BubbleCase {
    bool withBody;
    const char* name;
};
void PrintTo(const BubbleCase& c, std::ostream* out) { *out << c.name; }

class EnemyBubbled : public ::testing::TestWithParam<BubbleCase> {};

TEST_P(EnemyBubbled, FloatsAwayInTheBubbleAndBreaksThreeSecondsLater) {
    EnemyWorld world;
    world.PlayFloorMap();
    engine::Ref<Enemy> enemy = world.SpawnOnRunningStage("Ninja", {0, 0, 8});
    enemy->ActivateEnemy(0);
    world.Frames(2);
    Node* bubble = world.engine.GetScene().CreateNode("Bubble", world.trash);
    bubble->SetPosition({0, 1, 7});
    auto* sphere = bubble->AddComponent<engine::SphereCollider>();
    sphere->SetTrigger(true);
    engine::Rigidbody* body = nullptr;
    if (GetParam().withBody) {
        body = bubble->AddComponent<engine::Rigidbody>();
        body->SetUseGravity(false);
        body->SetVelocity({0, 0, 6});
    }
    Vec3 standing = enemy->GetNode()->Position();
    double hit = world.Now();
    enemy->Damage(SkillType::Bubble, sphere);
    EXPECT_TRUE(enemy->IsStopped());
    EXPECT_FALSE(enemy->agentController->navMeshAgent()->Enabled());

    world.RunFor(0.6f);
    ASSERT_TRUE(enemy);
    if (GetParam().withBody) {
        EXPECT_EQ(enemy->GetNode()->Parent(), bubble);
        EXPECT_NEAR(bubble->LocalScale().x, 2.5f, 1e-3f);
        EXPECT_LT(glm::distance(bubble->Position(), standing + Vec3{0, 1, 0}), 0.05f);
        EXPECT_LT(glm::length(body->Velocity()), 1e-3f);
    } else {
        EXPECT_NE(enemy->GetNode()->Parent(), bubble);
        EXPECT_LT(glm::distance(enemy->GetNode()->Position(), standing), 1e-3f) << "only stopped";
    }
    double broke = world.TimeWhen([&] { return !enemy; });
    EXPECT_NEAR(broke - hit, 3.0, kTolerance);
    EXPECT_EQ(world.Stage(0)->GetComponentsInChildren<Enemy>().size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, EnemyBubbled,
                         ::testing::Values(BubbleCase{true, "WithBody"}, BubbleCase{false, "WithoutBody"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The charm turns the enemy on the others for (level + 1) x 5 s, speeds it up and makes it
// grow; only the focus and the charm marker go back when the time is up.
struct CharmCase {
    int storedLevel;
    float seconds;
    float speedFactor;  // over the speed it had, the 1.25 of every speed change included
    float scale;
    float animationSpeed;
};

class EnemyCharmed : public ::testing::TestWithParam<CharmCase> {};

TEST_P(EnemyCharmed, ChasesEnemiesForItsTimeFasterAndBigger) {
    const CharmCase& charm = GetParam();
    EnemyWorld world;
    world.PlayFloorMap();
    world.data->SetSkillLevel("Charm", charm.storedLevel);
    // A charmed enemy standing among the running stage's would pick itself (distance 0): this
    // one stands on the next stage and chases one that stands far off on the running one.
    EnemyOptions still;
    still.navigation = false;
    world.SpawnOnRunningStage("Decoy", {14, 0, -14}, still);
    engine::Ref<Enemy> enemy = world.Spawn(world.Stage(1), "Charmed", {0, 0, 0});
    enemy->ActivateEnemy(0);
    world.Frames(2);
    engine::NavMeshAgent* agent = enemy->agentController->navMeshAgent();
    const float before = agent->speed;
    ASSERT_FLOAT_EQ(before, 5.0f);

    double charmed = world.Now();
    enemy->Damage(SkillType::Charm, nullptr);
    EXPECT_FLOAT_EQ(agent->speed, before * charm.speedFactor);
    EXPECT_FLOAT_EQ(enemy->GetComponent<engine::Animator>()->speed, charm.animationSpeed);
    EXPECT_EQ(enemy->aggroBehaviour->focus, AggroBehaviour::Focus::Enemies);
    EXPECT_EQ(enemy->aggroBehaviour->GetCurrentTarget()->Name(), "Decoy");
    EXPECT_TRUE(enemy->fxCharm->ActiveSelf());
    Node* hearts = enemy->GetNode()->Find("Charm");
    ASSERT_NE(hearts, nullptr);
    EXPECT_NEAR(hearts->LocalPosition().y, 1.0f, 1e-4f);
    EXPECT_NEAR(hearts->LocalScale().x, static_cast<float>(charm.storedLevel + 1), 1e-4f);

    world.RunFor(0.6f);
    EXPECT_NEAR(enemy->GetNode()->LocalScale().x, charm.scale, 1e-3f);
    world.RunFor(static_cast<float>(charmed + charm.seconds - 0.1 - world.Now()));
    EXPECT_EQ(enemy->aggroBehaviour->focus, AggroBehaviour::Focus::Enemies);
    world.RunFor(0.2f);
    EXPECT_EQ(enemy->aggroBehaviour->focus, AggroBehaviour::Focus::Player);
    EXPECT_FALSE(enemy->fxCharm->ActiveSelf());
    EXPECT_EQ(enemy->aggroBehaviour->GetCurrentTarget(), world.CharacterNode());
    EXPECT_NEAR(enemy->GetNode()->LocalScale().x, charm.scale, 1e-3f) << "the growth stays";
    EXPECT_NE(enemy->GetNode()->Find("Charm"), nullptr) << "so do the hearts";
}

INSTANTIATE_TEST_SUITE_P(Levels, EnemyCharmed,
                         ::testing::Values(CharmCase{0, 5.0f, 1.25f, 1.0f, 1.25f},
                                           CharmCase{2, 15.0f, 3.75f, 2.0f, 2.0f}),
                         [](const auto& info) { return "StoredLevel" + std::to_string(info.param.storedLevel); });

TEST(EnemyReaction, AMutatedEnemyLeavesItsMutatedFormOnTheMap) {
    EnemyWorld world;
    kuji::Map* map = world.PlayFloorMap();
    engine::Ref<Enemy> enemy = world.SpawnOnRunningStage("Ninja", {2, 0, 8});
    engine::Ref<Node> mutated = enemy->Mutation.Get();
    world.NewEffects();
    enemy->Damage(SkillType::Mutation, nullptr);
    EXPECT_FALSE(enemy->isAlive);
    EXPECT_EQ(world.EffectsStartingWith("Mutation").size(), 1u);
    world.Frames(1);
    EXPECT_FALSE(enemy);
    ASSERT_TRUE(mutated);
    EXPECT_TRUE(mutated->ActiveInHierarchy());
    EXPECT_EQ(mutated->Parent(), map->GetNode());
    EXPECT_LT(glm::distance(mutated->Position(), Vec3{2, 0, 8}), 0.1f) << "where the enemy stood";
}

TEST(EnemyReaction, ParalysisEffectsAreHiddenWhenTheEnemyStarts) {
    EnemyWorld world;
    world.PlayFloorMap();
    Enemy* enemy = world.SpawnOnRunningStage("Ninja", {0, 0, 8});
    ASSERT_EQ(enemy->fxParalysis.size(), 3u);
    for (const auto& effect : enemy->fxParalysis) EXPECT_FALSE(effect->ActiveSelf());
    EXPECT_TRUE(enemy->isAlive);
    EXPECT_FALSE(enemy->isActive) << "asleep until its stage wakes it";
}

}  // namespace
