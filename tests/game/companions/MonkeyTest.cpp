// The monkey gang: one monkey per spot, the aim and its scatter, no dart without an aim, the
// first monkey's chatter, and the leap after the ninja on a stage change.
#include <set>

#include "tests/game/companions/CompanionsWorld.h"

#include "game/flow/Map.h"
#include "game/flow/Step.h"
#include "game/player/Player.h"

namespace {

using companions::Near;
using engine::Node;
using engine::Vec3;
using kuji::MonkeyBehaviour;

// Works like the animal fixture: each test starts in play on the first floored stage, with enemies
// that do not navigate.
class MonkeyTest : public ::testing::Test, public companions::CompanionsWorld {
protected:
    void SetUp() override { PlayFloorMap(); }
    kuji::Enemy* StandingEnemy(const std::string& name, const Vec3& position) {
        enemies::EnemyOptions still;
        still.navigation = false;
        return SpawnOnRunningStage(name, position, still);
    }
    // The spots must exist before the rig creates the gang, since it makes one monkey for each.
    // The trash lookup by "Monkey" can also return darts, so only nodes with a MonkeyBehaviour are
    // kept.
    std::vector<MonkeyBehaviour*> Gang(int spots) {
        MonkeySpots(spots);
        rig->CreateMonkeyGang();
        std::vector<MonkeyBehaviour*> gang;
        for (Node* monkey : InTrash("Monkey"))
            if (auto* behaviour = monkey->GetComponent<MonkeyBehaviour>()) gang.push_back(behaviour);
        return gang;
    }
    size_t Darts() const { return InTrash("MonkeyProjectile").size(); }
};

// Zero spots comes first, while the trash holds no monkeys, so the later row counts just its own
// three. The loop then checks that the rig's list, the trash and the spots all run in the same
// order.
TEST_F(MonkeyTest, OneMonkeyPerSpotAndNoneWithoutSpots) {
    for (int spots : {0, 3}) {
        std::vector<MonkeyBehaviour*> gang = Gang(spots);
        ASSERT_EQ(gang.size(), static_cast<size_t>(spots));
        ASSERT_EQ(rig->_monkeys.size(), static_cast<size_t>(spots));
        for (int k = 0; k < spots; ++k) {
            EXPECT_EQ(rig->_monkeys[k].Get(), gang[k]);
            EXPECT_EQ(gang[k]->_mySpot.Get(), rig->monkeySpots->Child(k));
        }
    }
}

// Choosing an aim and firing are separate steps: Shoot picks the enemy, ShootOnEnemy sends the
// dart. The first half fires with no aim, the second with an earlier aim that an empty stage must
// not clear.
TEST_F(MonkeyTest, WithoutEnemiesTheAimStaysAndNoDartLeavesWithoutOne) {
    MonkeyBehaviour* monkey = Gang(1).front();
    monkey->Shoot();
    RunFor(0.3f);
    EXPECT_FALSE(monkey->_enemy);
    // Effects from creating the gang are dropped here, so that the empty list below speaks only of
    // the shot.
    NewEffects();
    monkey->ShootOnEnemy();
    Frames(1);
    EXPECT_EQ(Darts(), 0u);
    EXPECT_TRUE(NewEffects().empty()) << "no blowgun sound without an aim";

    Node* earlier = engine.GetScene().CreateNode("EarlierAim");
    earlier->SetPosition({0, 0, 9});
    monkey->_enemy = earlier;
    monkey->Shoot();
    EXPECT_EQ(monkey->_enemy.Get(), earlier) << "an empty stage keeps the previous aim";
    monkey->ShootOnEnemy();
    Frames(1);
    EXPECT_EQ(Darts(), 1u);
}

// Covers the three stages of a shot in turn: the choice of enemy, the scatter of the aim point,
// and the direction of the dart that is really launched.
TEST_F(MonkeyTest, AShotAimsAtARandomEnemyOfTheStageAndTheDartsScatterAroundItsChest) {
    kuji::Enemy* a = StandingEnemy("A", {-3, 0, 9});
    kuji::Enemy* b = StandingEnemy("B", {3, 0, 9});
    MonkeyBehaviour* monkey = Gang(1).front();
    std::set<Node*> aimed;
    // With an even choice between two enemies, 30 shots miss one of them about twice in a billion
    // runs.
    for (int i = 0; i < 30; ++i) {
        monkey->Shoot();
        aimed.insert(monkey->_enemy.Get());
    }
    EXPECT_EQ(aimed, (std::set<Node*>{a->GetNode(), b->GetNode()}));

    // The aim point is centred 1.5 above the position given, here (2, 1.5, 5). Subtracting it
    // leaves only the scatter.
    const Vec3 chest = Vec3{2, 0, 5} + Vec3{0, 1.5f, 0};
    // The bounds start inverted, low at 10 and high at -10, so that the first sample replaces
    // both.
    Vec3 low{10.0f}, high{-10.0f};
    for (int i = 0; i < 2000; ++i) {
        const Vec3 offset = monkey->AimPoint({2, 0, 5}) - chest;
        low = glm::min(low, offset);
        high = glm::max(high, offset);
    }
    // Each axis is held to half a unit either way and must also come within 0.05 of both ends.
    // That catches a scatter that is too narrow as well as one that is too wide.
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_GE(low[axis], -0.5f);
        EXPECT_LE(high[axis], 0.5f);
        EXPECT_LT(low[axis], -0.45f) << "the scatter covers its range";
        EXPECT_GT(high[axis], 0.45f);
    }

    // A real dart leaves the muzzle toward the enemy's chest, give or take the scatter.
    monkey->_enemy = a->GetNode();
    monkey->ShootOnEnemy();
    Frames(2);
    std::vector<Node*> darts = InTrash("MonkeyProjectile");
    ASSERT_EQ(darts.size(), 1u);
    const Vec3 muzzle = monkey->sarbacane->Position();
    const Vec3 velocity = darts.front()->GetComponent<engine::Rigidbody>()->Velocity();
    ASSERT_GT(glm::length(velocity), 10.0f);
    const Vec3 wanted = glm::normalize(a->GetNode()->Position() + Vec3{0, 1.5f, 0} - muzzle);
    // A dot product of 0.98 between unit vectors allows about 11.5 degrees off the exact line,
    // which leaves room for the scatter.
    EXPECT_GT(glm::dot(glm::normalize(velocity), wanted), 0.98f);
}

TEST_F(MonkeyTest, OnlyTheFirstMonkeyChattersASecondAfterItsBlowgun) {
    StandingEnemy("A", {0, 0, 9});
    std::vector<MonkeyBehaviour*> gang = Gang(2);
    // The aim is set by hand because ShootOnEnemy sends nothing without one, and calling Shoot is
    // not needed for this test.
    for (MonkeyBehaviour* monkey : gang) monkey->_enemy = StageOf(*game->map, 0)->GetEnemies().front()->GetNode();
    NewEffects();
    // The second monkey fires first, so chatter given to whichever monkey shoots first, instead of
    // to the first in the gang, would come too early and fail the checks below.
    gang[1]->ShootOnEnemy();
    Frames(3);
    gang[0]->ShootOnEnemy();
    std::vector<flow::PlayedEffect> shots = EffectsStartingWith("Blowgun");
    EXPECT_EQ(shots.size(), 2u);
    // 0.9 s after the first monkey's shot must still be quiet, and 1.1 s must have brought the
    // chatter, which places it at about one second.
    RunFor(0.9f);
    EXPECT_TRUE(EffectsStartingWith("Monkey").empty());
    RunFor(0.2f);
    std::vector<flow::PlayedEffect> chatter = EffectsStartingWith("Monkey");
    ASSERT_EQ(chatter.size(), 1u);
    const std::string& name = chatter.front().channel;
    EXPECT_TRUE(name == "Monkey1" || name == "Monkey2" || name == "Monkey3" || name == "Monkey4") << name;
    EXPECT_GE(chatter.front().pitch, 0.8f);
    EXPECT_LE(chatter.front().pitch, 1.2f);
    RunFor(2.0f);
    EXPECT_TRUE(EffectsStartingWith("Monkey").empty()) << "the second monkey stays quiet";
}

// An enabled agent is used as the sign of where the monkey is in its leap: on while it waits, off
// in the air, on again once it has landed.
TEST_F(MonkeyTest, AStageChangeSendsEachMonkeyLeapingBesideTheNinjaThenBackToItsSpot) {
    MonkeyBehaviour* monkey = Gang(1).front();
    engine::NavMeshAgent* agent = monkey->_navMeshAgent.Get();
    ASSERT_NE(agent, nullptr);
    Clear(*game->map->runningStep);
    ASSERT_TRUE(engine.RunUntil([&] { return game->map->actualStep == 1; }, 3.0f));
    monkey->Shoot();  // the rig's refresh at the jump
    EXPECT_EQ(monkey->_oldStep, 1);
    const float jump = StageOf(*game->map, 1)->jumpDuration;
    // At jump + 0.2 s the agent must still be on. The next wait may then last at most 0.07 s: the
    // 0.05 s left until jump + 0.25 s, and a little for the frame step.
    RunFor(jump + 0.2f);
    EXPECT_TRUE(agent->Enabled()) << "not before the ninja's jump + 0.25 s";
    const double start = Now();
    ASSERT_TRUE(engine.RunUntil([&] { return !agent->Enabled(); }, 0.2f)) << "the leap runs without the agent";
    EXPECT_LE(Now() - start, 0.07);
    // Taken once, as the agent goes off, because the leap is checked against the ninja's place at
    // that moment and not where it may be later.
    const Vec3 landing = BesideNinja(-1.0f);  // where the ninja stood when the leap began
    ASSERT_TRUE(engine.RunUntil([&] { return agent->Enabled(); }, 3.0f)) << "never landed";
    EXPECT_TRUE(Near(monkey->GetNode()->Position(), landing, 0.3f));
}

}  // namespace
