// The enemy's own attack within its kill range, on the ninja or on another enemy.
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
using kuji::Game;

// Three frames of slack around the half-second delay, since both the attack and its result are
// noticed only when a frame has ended.
constexpr double kTolerance = 3 * kFrame;

// An enemy woken 2 units from the ninja attacks at once; the ninja loses 0.5 s later unless
// the enemy is killed in that half second.
struct AttackCase {
    // When true, the enemy is hit about 0.3 s into its attack, before the blow lands.
    bool killedInTime;
    const char* name;
};
void PrintTo(const AttackCase& c, std::ostream* out) { *out << c.name; }

class EnemyAttack : public ::testing::TestWithParam<AttackCase> {};

TEST_P(EnemyAttack, OnTheNinjaLosesTheLevelHalfASecondLaterUnlessTheEnemyDiesFirst) {
    EnemyWorld world;
    world.PlayFloorMap();
    engine::Ref<Enemy> enemy = world.SpawnOnRunningStage("Ninja", {0, 0, 2});
    enemy->ActivateEnemy(0);
    EXPECT_EQ(enemy->aggroBehaviour->GetCurrentTarget(), world.CharacterNode());
    // Every delay below is measured from this moment, when IsKilling first turns true, and not
    // from the waking.
    double attack = world.TimeWhen([&] { return enemy->IsKilling(); });
    ASSERT_GE(attack, 0.0);
    EXPECT_FLOAT_EQ(enemy->agentController->GetSpeed(), 0.0f) << "it stops to strike";
    // The animator needs one more frame to enter the state after the attack has begun.
    world.Frames(1);
    EXPECT_TRUE(enemy->GetComponent<engine::Animator>()->IsInState("Killing"));

    if (GetParam().killedInTime) {
        world.RunFor(0.3f);
        enemy->Damage(SkillType::Fire, nullptr);
        // Runs to about 1.3 s after the attack began, well past the 0.5 s at which the level would
        // have been lost, so a blow left pending would show.
        world.RunFor(1.0f);
        EXPECT_EQ(world.game->state(), Game::States::Playing);
    } else {
        double lost = world.TimeWhen([&] { return world.game->state() == Game::States::Lose; }, 2.0f);
        ASSERT_GE(lost, 0.0);
        EXPECT_NEAR(lost - attack, 0.5, kTolerance);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, EnemyAttack,
                         ::testing::Values(AttackCase{false, "Lands"}, AttackCase{true, "KilledInTime"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EnemyAttack, OnAnotherEnemyBreaksItHalfASecondLaterAndTheAttackerRunsOn) {
    EnemyWorld world;
    world.PlayFloorMap();
    EnemyOptions still;
    still.navigation = false;
    engine::Ref<Enemy> victim = world.SpawnOnRunningStage("Victim", {4, 0, 10}, still);
    // Two units from the victim, the same distance from which the enemy above attacks the ninja at
    // once.
    engine::Ref<Enemy> attacker = world.SpawnOnRunningStage("Attacker", {4, 0, 8});
    attacker->ActivateEnemy(0);
    // Has to follow ActivateEnemy, which by itself targets the ninja; Aggro then replaces that
    // target with the victim.
    attacker->aggroBehaviour->Aggro(victim->GetNode(), false);
    double attack = world.TimeWhen([&] { return attacker->IsKilling(); });
    ASSERT_GE(attack, 0.0);
    double broke = world.TimeWhen([&] { return !victim; });
    EXPECT_NEAR(broke - attack, 0.5, kTolerance);
    // Once the blow has landed on an enemy, the attack ends and the speed, 0 during the strike, is
    // restored.
    EXPECT_FALSE(attacker->IsKilling());
    EXPECT_FLOAT_EQ(attacker->agentController->GetSpeed(), 5.0f) << "back to its own speed";
    EXPECT_EQ(world.game->state(), Game::States::Playing);
}

// Charmed among the running stage's enemies, an enemy turns on the others and strikes the nearest;
// it never takes itself for its closest enemy. The charm pierces armour: an armoured one keeps it.
struct CharmCase {
    // Passed to the charmed enemy, never to the one it strikes. The final check expects isArmor to
    // keep this value, so the charm must work without using up the armour.
    bool armored;
    const char* name;
};
void PrintTo(const CharmCase& c, std::ostream* out) { *out << c.name; }

class EnemyCharmedAmongOthers : public ::testing::TestWithParam<CharmCase> {};

TEST_P(EnemyCharmedAmongOthers, StrikesTheOtherAndStaysWhole) {
    EnemyWorld world;
    world.PlayFloorMap();
    EnemyOptions options;
    options.armored = GetParam().armored;
    EnemyOptions still;
    still.navigation = false;
    engine::Ref<Enemy> other = world.SpawnOnRunningStage("Other", {6, 0, 6}, still);
    engine::Ref<Enemy> enemy = world.SpawnOnRunningStage("Charmed", {0, 0, 12}, options);
    enemy->ActivateEnemy(0);
    world.Frames(1);
    enemy->Damage(SkillType::Charm, nullptr);
    // Read with no frame in between, so Damage itself must change the target.
    EXPECT_EQ(enemy->aggroBehaviour->GetCurrentTarget(), other->GetNode());
    // The other enemy is about 8.5 units away and the charmed one has to run there first, hence
    // the longer limit of 6 s.
    double broke = world.TimeWhen([&] { return !other; }, 6.0f);
    ASSERT_GE(broke, 0.0) << "the charmed enemy never struck the other";
    // The Ref is empty if the enemy was destroyed, so this must hold before its fields are read.
    ASSERT_TRUE(enemy);
    EXPECT_TRUE(enemy->isAlive);
    EXPECT_EQ(enemy->isArmor, GetParam().armored);
}

INSTANTIATE_TEST_SUITE_P(Cases, EnemyCharmedAmongOthers,
                         ::testing::Values(CharmCase{false, "Plain"}, CharmCase{true, "Armoured"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EnemyAttack, OnAnObjectThatIsNoEnemyLeavesItStandingWithItsAttackUnderWay) {
    EnemyWorld world;
    world.PlayFloorMap();
    engine::Ref<Enemy> enemy = world.SpawnOnRunningStage("Ninja", {-4, 0, 8});
    Node* marker = world.engine.GetScene().CreateNode("FearTarget", world.trash);
    // One unit from the enemy, so it is in range as soon as it becomes the target.
    marker->SetPosition({-4, 0, 9});
    enemy->ActivateEnemy(0);
    enemy->aggroBehaviour->Aggro(marker, false);
    world.RunFor(1.5f);
    // Three times the usual 0.5 s has passed and the attack is still on. A target that is neither
    // the ninja nor an enemy does not end it, unlike the blow on another enemy above.
    EXPECT_TRUE(enemy->IsKilling());
    EXPECT_FLOAT_EQ(enemy->agentController->GetSpeed(), 0.0f);
    EXPECT_TRUE(enemy->isAlive);
    EXPECT_EQ(world.game->state(), Game::States::Playing);
}

TEST(EnemyAttack, ASleepingOrWaitingEnemyDoesNotChase) {
    EnemyWorld world;
    world.PlayFloorMap();
    // Never activated, though it stands as close as the enemy that attacks at once when woken.
    Enemy* asleep = world.SpawnOnRunningStage("Asleep", {0, 0, 2});
    Enemy* waiting = world.SpawnOnRunningStage("Waiting", {3, 0, 2});
    // Set before waking, because it changes what ActivateEnemy does: the enemy becomes active but
    // gets no target until the next frame.
    waiting->waitAction = true;
    waiting->ActivateEnemy(0);
    EXPECT_TRUE(waiting->isActive);
    EXPECT_EQ(waiting->aggroBehaviour->GetCurrentTarget(), nullptr) << "it waits for its own targeting";
    world.Frames(1);
    EXPECT_EQ(waiting->aggroBehaviour->GetCurrentTarget(), world.CharacterNode());
    EXPECT_EQ(asleep->aggroBehaviour->GetCurrentTarget(), nullptr);
    world.RunFor(1.0f);
    EXPECT_FALSE(asleep->IsKilling());
}

}  // namespace
