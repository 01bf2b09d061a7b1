// Whom an enemy chases: re-targeting while charmed, a lost target, nothing left to chase.
#include <gtest/gtest.h>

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

// Conditions are sampled once per frame, so a measured moment can lag the real one; three frames
// of slack cover that.
constexpr double kTolerance = 3 * kFrame;

// An enemy standing on the next stage, awake, so that the running stage's enemies are others.
Enemy* Outsider(EnemyWorld& world, const EnemyOptions& options = {}) {
    Enemy* enemy = world.Spawn(world.Stage(1), "Outsider", {0, 0, 0}, options);
    enemy->ActivateEnemy(0);
    world.Frames(1);
    return enemy;
}

TEST(EnemyAggro, ChasingEnemiesItRetargetsEverySecond) {
    EnemyWorld world;
    world.PlayFloorMap();
    EnemyOptions still;
    // Without navigation these enemies stay where they are put, so which one is nearest changes
    // only when the test moves one.
    still.navigation = false;
    Enemy* near = world.SpawnOnRunningStage("Near", {-8, 0, 0}, still);
    Enemy* far = world.SpawnOnRunningStage("Far", {8, 0, -14}, still);
    Enemy* enemy = Outsider(world);
    AggroBehaviour* aggro = enemy->aggroBehaviour.Get();

    double focused = world.Now();
    aggro->SetFocus(AggroBehaviour::Focus::Enemies, 0.0f);
    EXPECT_EQ(aggro->GetCurrentTarget(), near->GetNode());
    world.RunFor(0.2f);
    // Moved 0.2 s after the focus change, yet the switch is expected at 1.0 s, about 0.8 s later.
    // An enemy that searched every frame would switch too early and fail.
    far->GetNode()->SetPosition(enemy->GetNode()->Position() + Vec3{1.5f, 0, -3});  // now the closest
    double switched = world.TimeWhen([&] { return aggro->GetCurrentTarget() == far->GetNode(); });
    // A negative time means the condition was never met before the time limit, so this must be
    // checked before the value is used.
    ASSERT_GE(switched, 0.0);
    EXPECT_NEAR(switched - focused, 1.0, kTolerance);
}

// A charmed enemy of the running stage turns on the others, never on itself.
TEST(EnemyAggro, ACharmedEnemyAmongOthersChasesTheNearestOtherOne) {
    EnemyWorld world;
    world.PlayFloorMap();
    EnemyOptions still;
    still.navigation = false;
    // Near is 3 units away and Far is 9. The charmed enemy is on the same stage at distance 0 from
    // itself, so it would win the search if it were not left out.
    Enemy* charmed = world.SpawnOnRunningStage("Charmed", {0, 0, 10}, still);
    Enemy* near = world.SpawnOnRunningStage("Near", {3, 0, 10}, still);
    world.SpawnOnRunningStage("Far", {-9, 0, 10}, still);
    charmed->aggroBehaviour->SetFocus(AggroBehaviour::Focus::Enemies, 0.0f);
    EXPECT_EQ(charmed->aggroBehaviour->GetCurrentTarget(), near->GetNode());
    world.RunFor(1.5f);  // re-targeting keeps to the others
    EXPECT_EQ(charmed->aggroBehaviour->GetCurrentTarget(), near->GetNode());
}

TEST(EnemyAggro, ChasingTheNinjaItKeepsItsTargetButPicksAnotherTheFrameAfterItIsGone) {
    EnemyWorld world;
    world.PlayFloorMap();
    EnemyOptions still;
    still.navigation = false;
    // A possible target on the running stage, there to show that the chaser falls back to the
    // ninja and not to another enemy.
    Enemy* other = world.SpawnOnRunningStage("Other", {3, 0, 12}, still);
    engine::Ref<Enemy> enemy = world.SpawnOnRunningStage("Chaser", {-6, 0, 14});
    enemy->ActivateEnemy(0);
    AggroBehaviour* aggro = enemy->aggroBehaviour.Get();
    Node* marker = world.engine.GetScene().CreateNode("FearTarget", world.trash);
    marker->SetPosition({-6, 0, 4});
    aggro->Aggro(marker, false);
    // Longer than the one-second re-targeting period, so a timer wrongly running in this mode
    // would have replaced the marker.
    world.RunFor(1.5f);
    EXPECT_EQ(aggro->GetCurrentTarget(), marker) << "no re-targeting while chasing a given object";

    // Destroy takes effect at the end of the frame. The first frame therefore leaves the target
    // null, and the next one picks the ninja.
    engine::Destroy(marker);
    world.Frames(1);
    EXPECT_EQ(aggro->GetCurrentTarget(), nullptr);
    world.Frames(1);
    EXPECT_EQ(aggro->GetCurrentTarget(), world.CharacterNode());
    EXPECT_NE(aggro->GetCurrentTarget(), other->GetNode());
}

// With nothing left on the running stage to chase, an enemy either targets itself (and its own
// blow breaks it) or stops and turns to the ninja to thank it.
TEST(EnemyAggro, WithNothingToChaseASuicidalEnemyStrikesItself) {
    EnemyWorld world;
    world.PlayFloorMap();
    EnemyOptions options;
    options.suicideAtEnd = true;
    // Held by Ref because the enemy is expected to destroy itself, and the lambda below tests for
    // exactly that.
    engine::Ref<Enemy> enemy = Outsider(world, options);
    double focused = world.Now();
    enemy->aggroBehaviour->SetFocus(AggroBehaviour::Focus::Enemies, 0.0f);
    EXPECT_EQ(enemy->aggroBehaviour->GetCurrentTarget(), enemy->GetNode());
    double broke = world.TimeWhen([&] { return !enemy; });
    ASSERT_GE(broke, 0.0);
    // Being its own target, it is in range from the start, so nearly all the time is the 0.5 s
    // between an attack and its blow. The tolerance is doubled to six frames for the steps leading
    // up to the attack.
    EXPECT_NEAR(broke - focused, 0.5, 2 * kTolerance);
}

TEST(EnemyAggro, WithNothingToChaseAnEnemyStopsAndTurnsToThankTheNinja) {
    EnemyWorld world;
    world.PlayFloorMap();
    Enemy* enemy = Outsider(world);
    // Turned sideways first, so that facing the ninja later requires an actual turn.
    enemy->GetNode()->SetEulerAngles({0, 90, 0});
    enemy->aggroBehaviour->SetFocus(AggroBehaviour::Focus::Enemies, 0.0f);
    EXPECT_FLOAT_EQ(enemy->agentController->GetSpeed(), 0.0f);
    EXPECT_TRUE(enemy->GetComponent<engine::Animator>()->GetBool("Thanks"));
    world.RunFor(0.6f);
    Vec3 toNinja = world.CharacterNode()->Position() - enemy->GetNode()->Position();
    // Height is dropped to compare headings alone; a dot product above 0.99 means within about 8
    // degrees.
    toNinja.y = 0;
    EXPECT_GT(glm::dot(glm::normalize(toNinja), enemy->GetNode()->Forward()), 0.99f);
    EXPECT_NEAR(enemy->GetNode()->Forward().y, 0.0f, 1e-3f) << "level, at its own height";
    EXPECT_TRUE(enemy->isAlive);
}

TEST(EnemyAggro, ASecondFocusChangeDuringTheFirstOneRestoresWhatTheFirstRemembered) {
    EnemyWorld world;
    world.PlayFloorMap();
    EnemyOptions still;
    still.navigation = false;
    // Gives the outsider something to chase. Without it, the focus change would lead to the
    // thanking behaviour tested above.
    world.SpawnOnRunningStage("Other", {8, 0, -10}, still);
    Enemy* enemy = Outsider(world);
    AggroBehaviour* aggro = enemy->aggroBehaviour.Get();
    aggro->SetFocus(AggroBehaviour::Focus::Enemies, 2.0f);
    world.RunFor(1.0f);
    aggro->SetFocus(AggroBehaviour::Focus::Enemies, 5.0f);
    // This is 2.1 s after the first change, whose 2 s have run out, while the second would last
    // until 6 s. The focus is back on the player all the same, so the later call does not extend
    // the earlier one.
    world.RunFor(1.1f);
    EXPECT_EQ(aggro->focus, AggroBehaviour::Focus::Player) << "the first one's return came first";
    EXPECT_EQ(aggro->GetCurrentTarget(), world.CharacterNode());
}

TEST(EnemyAggro, NoTargetingOutsideAPlayedLevel) {
    EnemyWorld world;
    world.PlayFloorMap();
    Enemy* enemy = world.SpawnOnRunningStage("Ninja", {0, 0, 10});
    // The state must change before the enemy wakes, because waking it during play gives it the
    // ninja as target at once.
    world.game->setState(kuji::Game::States::Lose);
    enemy->ActivateEnemy(0);
    world.RunFor(0.5f);
    EXPECT_EQ(enemy->aggroBehaviour->GetCurrentTarget(), nullptr);
}

}  // namespace
