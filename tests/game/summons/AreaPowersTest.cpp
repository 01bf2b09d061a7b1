// The character's area, summoning and ultimate powers, called by name as the animations do.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/enemies/AgentController.h"
#include "game/enemies/AggroBehaviour.h"
#include "game/flow/ShakeEffectHandler.h"
#include "game/player/ParalysisManager.h"
#include "tests/game/summons/SummonsWorld.h"

namespace summons {
namespace {

using kuji::Enemy;

// The enemy must carry a NavMeshAgent, because the lookup is dereferenced without a check.
float AgentSpeed(const Enemy& enemy) { return enemy.GetNode()->GetComponent<engine::NavMeshAgent>()->speed; }
float AnimatorSpeed(const Enemy& enemy) { return enemy.GetNode()->GetComponent<engine::Animator>()->speed; }

// The power level to store before the cast, and the seconds the enemy should then stand still.
struct Paralysis {
    int level;
    float duration;
};

class ParalysisDuration : public ::testing::TestWithParam<Paralysis> {};

TEST_P(ParalysisDuration, StopsTheEnemyAndShowsTheLevelsEffectForItsTime) {
    SummonsWorld world;
    world.PlayFloorMap();
    Enemy* enemy = world.SpawnOnRunningStage("Ninja", {0, 0, 12});
    // Read before the cast, since the speed has to come back to exactly this value.
    const float speed = AgentSpeed(*enemy);
    world.SetLevel("Paralysis", GetParam().level);
    world.Call("ParalysisStart");
    EXPECT_FLOAT_EQ(AgentSpeed(*enemy), 0.0f);
    EXPECT_FLOAT_EQ(AnimatorSpeed(*enemy), 0.0f);  // the animation stands still too
    const size_t shown = static_cast<size_t>(GetParam().level);
    // Compares each effect with the level's index, so it proves both that the right one is on and
    // that the others are off. A level past the last index expects them all off.
    for (size_t i = 0; i < enemy->fxParalysis.size(); ++i)
        EXPECT_EQ(enemy->fxParalysis[i]->ActiveSelf(), i == shown) << "effect " << i;
    const double start = world.Now();
    // The wait may run a second beyond the expected time, so a late release is still measured and
    // shows up as a wrong duration.
    double restored = world.TimeWhen([&] { return AgentSpeed(*enemy) > 0.0f; }, GetParam().duration + 1.0f);
    EXPECT_NEAR(restored - start, GetParam().duration, 0.05);
    EXPECT_FLOAT_EQ(AgentSpeed(*enemy), speed);
    // Gives the effects a moment to be hidden once the speed has returned.
    world.Frames(2);
    for (const auto& effect : enemy->fxParalysis) EXPECT_FALSE(effect->ActiveSelf());
}

// Level 2 lasts ten times level 1; a level beyond the effects has no effect to show.
INSTANTIATE_TEST_SUITE_P(Levels, ParalysisDuration,
                         ::testing::Values(Paralysis{0, 5.0f}, Paralysis{1, 10.0f}, Paralysis{2, 100.0f},
                                           Paralysis{3, 5.0f}));

// Covers a paralysis whose end comes after its enemy has died. Reaching the last check without a
// crash is the main point.
TEST(AreaPowers, AParalysedEnemyThatDiesLeavesNothingToHide) {
    SummonsWorld world;
    world.PlayFloorMap();
    Enemy* enemy = world.SpawnOnRunningStage("Ninja", {0, 0, 12});
    world.Call("ParalysisStart");
    enemy->DieAndFracture(0.0f, Enemy::SkillType::None, std::nullopt);
    // No level is stored, so the five seconds of level 0 apply. Six seconds carry the run past the
    // moment of release.
    world.RunFor(6.0f);
    EXPECT_TRUE(world.Stage(0)->ChildCount() >= 1);
}

// Each power reaches only the enemies standing right on the running stage.
struct AreaCase {
    // The name given to Call. It also becomes the suffix of the test's name, so it must be unique
    // and made of characters GoogleTest accepts there.
    const char* operation;
    // True when the enemy shows the power's mark after the call and a second.
    std::function<bool(Enemy&, float formerSpeed)> touched;
};
// GoogleTest finds this overload by argument type and prints the power's name instead of the bytes
// of the struct.
void PrintTo(const AreaCase& c, std::ostream* out) { *out << c.operation; }

class NestedEnemies : public ::testing::TestWithParam<AreaCase> {};

// Puts one enemy directly under the stage and one under a group node inside it, then checks that
// the power marks the first and not the second.
TEST_P(NestedEnemies, AreLeftAlone) {
    SummonsWorld world;
    world.PlayFloorMap();
    Node* group = world.engine.GetScene().CreateNode("Group", world.Stage(0));
    // Both enemies stand at z 12, at x -3 and 3, so the parent node is what sets them apart rather
    // than the distance ahead.
    Enemy* direct = world.SpawnOnRunningStage("Direct", {-3, 0, 12});
    Enemy* nested = world.Spawn(group, "Nested", {3, 0, 12});
    // Some powers destroy the enemies they hit. A Ref turns false then, where a raw pointer would
    // dangle.
    engine::Ref<Enemy> directRef = direct, nestedRef = nested;
    const float directSpeed = AgentSpeed(*direct), nestedSpeed = AgentSpeed(*nested);
    world.Call(GetParam().operation);
    // Shrinking takes a full second, so 1.1 seconds lets it finish before the marks are read.
    world.RunFor(1.1f);
    ASSERT_TRUE(nestedRef) << "the nested enemy was destroyed";
    EXPECT_FALSE(GetParam().touched(*nestedRef, nestedSpeed));
    // A direct enemy that is already gone counts as touched. The test for that comes first, so a
    // dead Ref is not dereferenced.
    EXPECT_TRUE(!directRef || GetParam().touched(*directRef, directSpeed));
}

// For an enemy of scale 1, halving gives 0.5, which is under the limit, while an untouched one
// stays above it.
bool Shrunk(Enemy& e, float) { return e.GetNode()->LocalScale().x < 0.75f; }
// Looks at effect 0 because the test stores no level and so casts at level 0.
bool Paralysed(Enemy& e, float) { return e.fxParalysis[0]->ActiveSelf(); }
// Fear works by giving the enemy a new target to run to, so the target's name is the mark. An
// enemy may have no target, hence the null check.
bool Frightened(Enemy& e, float) {
    engine::Node* target = e.aggroBehaviour->GetCurrentTarget();
    return target && target->Name() == "FearTarget";
}
bool Broken(Enemy& e, float) { return !e.isAlive; }

INSTANTIATE_TEST_SUITE_P(Powers, NestedEnemies,
                         ::testing::Values(AreaCase{"ParalysisStart", Paralysed}, AreaCase{"Resizing", Shrunk},
                                           AreaCase{"FearEnemies", Frightened}, AreaCase{"ActivateSeism", Broken},
                                           AreaCase{"ActivateUltimateMutation", Broken}),
                         [](const auto& info) { return std::string(info.param.operation); });

TEST(AreaPowers, ShrinkingHalvesTheSizeOverASecondAndTheSpeedAtOnce) {
    SummonsWorld world;
    world.PlayFloorMap();
    Enemy* enemy = world.SpawnOnRunningStage("Ninja", {0, 0, 12});
    // A scale other than 1 shows that the power halves the current size, 1.4 to 0.7, rather than
    // setting a fixed one.
    enemy->GetNode()->SetLocalScale(Vec3{1.4f});
    const float speed = AgentSpeed(*enemy), animation = AnimatorSpeed(*enemy);
    world.Call("Resizing");
    EXPECT_FLOAT_EQ(AgentSpeed(*enemy), speed * 0.5f);
    // The animation goes the other way from the movement: twice as fast while the agent runs at
    // half speed.
    EXPECT_FLOAT_EQ(AnimatorSpeed(*enemy), animation * 2.0f);
    world.RunFor(0.5f);
    // Halfway through, the scale must still be above its final 0.7, which shows that the change is
    // gradual.
    EXPECT_GT(enemy->GetNode()->LocalScale().x, 0.7f);
    world.RunFor(0.6f);
    EXPECT_TRUE(Near(enemy->GetNode()->LocalScale(), Vec3{0.7f}));
    // The run is now 6.1 seconds long, past the five seconds that fear or a level 0 paralysis
    // lasts, and the speed is still halved.
    world.RunFor(5.0f);
    EXPECT_FLOAT_EQ(AgentSpeed(*enemy), speed * 0.5f);  // for the rest of its life
}

// Each pair holds the stored level and the speed factor expected from it.
class FearLevel : public ::testing::TestWithParam<std::pair<int, float>> {};

// Fear at level 0 doubles the speed, at level 2 it multiplies it by five (the controller's own
// quarter comes on top), for five seconds; the enemy runs twenty units on along the ninja's facing.
TEST_P(FearLevel, SendsTheEnemyAwayFasterForFiveSeconds) {
    SummonsWorld world;
    world.PlayFloorMap();
    // A yaw of 90 degrees turns the facing to +X, so twenty units ahead is the {20, 0, 0} checked
    // below.
    world.Self()->SetEulerAngles({0, 90, 0});
    Enemy* enemy = world.SpawnOnRunningStage("Ninja", {0, 0, 12});
    const float speed = AgentSpeed(*enemy);
    world.SetLevel("Fear", GetParam().first);
    world.Call("FearEnemies");
    // With the quarter mentioned above, level 0 gives 2 x 0.25 = 0.5 of the former speed, level 1
    // gives 0.875 and level 2 gives 1.25.
    EXPECT_FLOAT_EQ(AgentSpeed(*enemy), speed * GetParam().second * kuji::AgentController::SPEED_FACTOR);
    Node* target = enemy->aggroBehaviour->GetCurrentTarget();
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->Name(), "FearTarget");
    // The target hangs under the trash node and not under the enemy, so it does not move along
    // with the enemy chasing it.
    EXPECT_EQ(target->Parent(), world.trash);
    EXPECT_TRUE(Near(target->Position(), enemy->GetNode()->Position() + Vec3{20, 0, 0}));
    std::vector<Node*> effects = SummonsWorld::ChildrenNamed(*world.trash, "fxFear");
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_TRUE(Near(effects[0]->Position(), enemy->GetNode()->Position() + Vec3{0, 1, 0}));
    engine::Ref<Node> targetRef = target, effectRef = effects[0];
    // Checks at 4.9 and 5.1 seconds bracket the five-second life of the target and the effect. The
    // Refs make it possible to ask about them after they are destroyed.
    world.RunFor(4.9f);
    EXPECT_TRUE(targetRef && effectRef);
    world.RunFor(0.2f);
    EXPECT_FALSE(targetRef);
    EXPECT_FALSE(effectRef);
    EXPECT_FLOAT_EQ(AgentSpeed(*enemy), speed);
}

INSTANTIATE_TEST_SUITE_P(Levels, FearLevel,
                         ::testing::Values(std::pair{0, 2.0f}, std::pair{1, 3.5f}, std::pair{2, 5.0f}));

TEST(AreaPowers, BoostSpeedsTheCharacterByLevelForEightSeconds) {
    for (auto [level, speed] : {std::pair{0, 2.0f}, std::pair{1, 2.5f}, std::pair{2, 3.0f}}) {
        // A new world for each level, so no timer or speed from the previous pass carries over.
        SummonsWorld world;
        world.PlayFloorMap();
        world.SetLevel("Boost", level);
        world.Call("ActivateBoost");
        EXPECT_FLOAT_EQ(world.character->animator->speed, speed) << "level " << level;
        EXPECT_TRUE(world.character->fxBoostR->ActiveSelf());
        EXPECT_TRUE(world.character->fxBoostL->ActiveSelf());
        // The boost must hold at 7.9 seconds and be gone at 8.1, which pins its end to eight
        // seconds.
        world.RunFor(7.9f);
        EXPECT_FLOAT_EQ(world.character->animator->speed, speed);
        world.RunFor(0.2f);
        EXPECT_FLOAT_EQ(world.character->animator->speed, 1.0f);
        EXPECT_FALSE(world.character->fxBoostR->ActiveSelf());
        EXPECT_FALSE(world.character->fxBoostL->ActiveSelf());
    }
}

// Casting again does not restart the clock. The first boost ends at 8 seconds and the second would
// last until 12, yet at 8.1 seconds the speed and the effect are already reset.
TEST(AreaPowers, TheFirstBoostsTimerEndsASecondBoostEarly) {
    SummonsWorld world;
    world.PlayFloorMap();
    world.Call("ActivateBoost");
    world.RunFor(4.0f);
    world.Call("ActivateBoost");
    world.RunFor(4.1f);
    EXPECT_FLOAT_EQ(world.character->animator->speed, 1.0f);
    EXPECT_FALSE(world.character->fxBoostR->ActiveSelf());
}

TEST(AreaPowers, EarthquakeBreaksEveryEnemyAndResetsTheSpeedEightSecondsLater) {
    SummonsWorld world;
    world.PlayFloorMap();
    Enemy* a = world.SpawnOnRunningStage("A", {-3, 0, 12});
    Enemy* b = world.SpawnOnRunningStage("B", {3, 0, 12});
    engine::Ref<Enemy> aRef = a, bRef = b;
    // Set by hand, without a boost, so that the later return to 1 can only be seen as the
    // earthquake's own reset.
    world.character->animator->speed = 3.0f;
    world.Call("ActivateSeism");
    // Destruction is expected to be complete after one frame, so the Refs are read after this
    // step.
    world.Frames(1);
    EXPECT_FALSE(aRef);
    EXPECT_FALSE(bRef);
    world.RunFor(7.9f);
    EXPECT_FLOAT_EQ(world.character->animator->speed, 3.0f);
    world.RunFor(0.2f);
    EXPECT_FLOAT_EQ(world.character->animator->speed, 1.0f);
}

TEST(AreaPowers, MassMutationLeavesTheMutatedFormsOnTheMap) {
    SummonsWorld world;
    world.PlayFloorMap();
    Enemy* enemy = world.SpawnOnRunningStage("A", {0, 0, 12});
    // Fetched before the cast, because the enemy holding this reference may be gone a frame later.
    Node* mutated = enemy->Mutation.Get();
    world.Call("ActivateUltimateMutation");
    world.Frames(1);
    ASSERT_NE(mutated, nullptr);
    // The mutated form now belongs to the map, so it outlives the enemy it came from.
    EXPECT_EQ(mutated->Parent(), world.MapNode());
    EXPECT_TRUE(mutated->ActiveSelf());
}

// Level 0 summons one queen, level 1 two, level 2 three, at fixed world offsets.
TEST(AreaPowers, QueensSpawnAtFixedWorldOffsetsWhateverWayTheNinjaFaces) {
    for (int level = 0; level <= 2; ++level) {
        SummonsWorld world;
        world.PlayFloorMap();
        // A facing off the axes would turn the offsets if they were local, so matching positions
        // prove they are in world space.
        world.Self()->SetEulerAngles({0, 135, 0});
        world.SetLevel("InvokeBugQueen", level);
        world.Call("InvokeQueenBugStart");
        std::vector<Node*> queens = SummonsWorld::ChildrenNamed(*world.MapNode(), "InvokeBugQueen");
        // An assertion, so a wrong count stops the test before the loop indexes past the three
        // offsets.
        ASSERT_EQ(queens.size(), static_cast<size_t>(level + 1)) << "level " << level;
        const Vec3 origin = world.Self()->Position();
        // Queen i uses entry i: level 0 takes the middle one, level 1 adds x -2 and level 2 adds x
        // 2.
        const Vec3 offsets[] = {{0, 3, 3}, {-2, 3, 3}, {2, 3, 3}};
        for (size_t i = 0; i < queens.size(); ++i) {
            EXPECT_TRUE(Near(queens[i]->Position(), origin + offsets[i])) << "queen " << i;
            // The positions ignore the ninja's facing, but the queens' rotation follows it.
            EXPECT_LT(engine::math::Angle(queens[i]->Rotation(), world.Self()->Rotation()), 0.01f);
        }
    }
}

TEST(AreaPowers, UltimatePacksSpawnOnTheMapAroundTheNinja) {
    SummonsWorld world;
    world.PlayFloorMap();
    // With this yaw a local offset of {0, 3, -2} would land at {-2, 3, 0}, so the check on the
    // bugs shows a world offset.
    world.Self()->SetEulerAngles({0, 90, 0});
    world.Call("InvokeUltimateBugsStart");
    world.Call("InvokeUltimateSwordStart");
    const Vec3 origin = world.Self()->Position();
    std::vector<Node*> bugs = SummonsWorld::ChildrenNamed(*world.MapNode(), "UltimateBugsPack");
    std::vector<Node*> swords = SummonsWorld::ChildrenNamed(*world.MapNode(), "SwordsPack");
    ASSERT_EQ(bugs.size(), 1u);
    ASSERT_EQ(swords.size(), 1u);
    EXPECT_TRUE(Near(bugs[0]->Position(), origin + Vec3{0, 3, -2}));
    EXPECT_TRUE(Near(swords[0]->Position(), origin));
    EXPECT_LT(engine::math::Angle(swords[0]->Rotation(), world.Self()->Rotation()), 0.01f);
}

// The swarm comes up at the ninja's own position rather than at the hand, and stays with the map.
TEST(AreaPowers, TheSwarmRisesAtTheNinjasFeetAndEndsWithItsRecord) {
    SummonsWorld world;
    world.PlayFloorMap();
    world.Self()->SetEulerAngles({0, 60, 0});
    // The level picks the template: level 1 is expected to spawn the one named InvokeBugs1.
    world.SetLevel("InvokeBugs", 1);
    world.Call("InvokeBugsStart");
    std::vector<Node*> swarms = SummonsWorld::ChildrenNamed(*world.MapNode(), "InvokeBugs1");
    ASSERT_EQ(swarms.size(), 1u);
    EXPECT_TRUE(Near(swarms[0]->Position(), world.Self()->Position()));
    EXPECT_LT(engine::math::Angle(swarms[0]->Rotation(), world.Self()->Rotation()), 0.01f);
    engine::Ref<Node> swarm = swarms[0];
    // Checks a tenth of a second before and after kSwarmLife, so the swarm must end on time,
    // neither early nor late.
    world.RunFor(SummonsWorld::kSwarmLife - 0.1f);
    EXPECT_TRUE(swarm);
    world.RunFor(0.2f);
    EXPECT_FALSE(swarm);
}

TEST(AreaPowers, ShockWaveGrowsThenHidesAndLeavesTheSuperFireWave) {
    SummonsWorld world;
    world.PlayFloorMap();
    // Drops pulses recorded while the map started, so the count below belongs to this call.
    world.haptics.Clear();
    world.Call("UltimateShockwave");
    Node* bump = world.character->ultimateBump.Get();
    EXPECT_TRUE(bump->ActiveSelf());
    EXPECT_TRUE(world.shaker->GetNode()->ActiveSelf());
    EXPECT_FLOAT_EQ(world.shaker->shakeDuration, 0.5f);
    EXPECT_FLOAT_EQ(world.shaker->shakeStrength, 0.2f);
    EXPECT_EQ(world.haptics.Count(engine::ImpactKind::Heavy), 1u);
    std::vector<Node*> waves = SummonsWorld::ChildrenNamed(*world.Self(), "SuperFireWave");
    ASSERT_EQ(waves.size(), 1u);
    EXPECT_TRUE(Near(waves[0]->LocalPosition(), {0, 0, 2}));
    // Growth to 5 in a quarter of a second is 20 units a second. The tolerance of 0.5 therefore
    // allows 0.025 seconds of timing error.
    world.RunFor(0.25f);
    EXPECT_NEAR(bump->LocalScale().x, 5.0f, 0.5f);  // linear
    // At 0.55 seconds the bump is hidden and its scale is back at zero, ready to grow from
    // nothing.
    world.RunFor(0.3f);
    EXPECT_FALSE(bump->ActiveSelf());
    EXPECT_TRUE(Near(bump->LocalScale(), Vec3{0.0f}));
}

// A shorter and weaker shake than the shock wave's, 0.2 and 0.125 against 0.5 and 0.2, with the
// wave placed at 4 units ahead instead of 2.
TEST(AreaPowers, HeavyFlourishShakesVibratesAndPlacesTheFireWave) {
    SummonsWorld world;
    world.PlayFloorMap();
    world.haptics.Clear();
    world.Call("HeavyShakeHands");
    EXPECT_FLOAT_EQ(world.shaker->shakeDuration, 0.2f);
    EXPECT_FLOAT_EQ(world.shaker->shakeStrength, 0.125f);
    EXPECT_EQ(world.haptics.Count(engine::ImpactKind::Heavy), 1u);
    std::vector<Node*> waves = SummonsWorld::ChildrenNamed(*world.Self(), "FireWave");
    ASSERT_EQ(waves.size(), 1u);
    EXPECT_TRUE(Near(waves[0]->LocalPosition(), {0, 0, 4}));
}

// No map is played here, so the panel has to appear without a running stage.
TEST(AreaPowers, UltimatePanelShowsOnTheInGameScreen) {
    SummonsWorld world;
    world.Call("PanelUltimateActivate");
    EXPECT_TRUE(world.panel->ActiveSelf());
}

TEST(AreaPowers, MissingTemplatesSummonNothingAndSayWhich) {
    SummonsWorld world;
    world.PlayFloorMap();
    // Emptied after the map has started, so the summon itself is the step that finds no template.
    world.catalogue->skills.clear();
    engine::Log::Clear();
    world.Call("InvokeQueenBugStart");
    EXPECT_TRUE(SummonsWorld::ChildrenNamed(*world.MapNode(), "InvokeBugQueen").empty());
    bool named = false;
    // The search includes the quotation marks, so the log has to name the template in quotes.
    for (const auto& line : engine::Log::Lines()) named |= line.text.find("\"InvokeBugQueen\"") != std::string::npos;
    EXPECT_TRUE(named);
}

TEST(ParalysisManagerTest, ShowsOnlyTheVariantOfTheStoredLevel) {
    // Level 5 has no variant among the three, so all of them must end up hidden.
    for (int level : {0, 1, 2, 5}) {
        SummonsWorld world;
        world.SetLevel("Paralysis", level);
        auto root = Node::CreateDetached("ParalysisFx");
        auto* manager = root->AddComponent<kuji::ParalysisManager>();
        // The variants are listed while the node is still detached, because the manager makes its
        // choice when the node enters the scene.
        for (int i = 0; i < 3; ++i) manager->fx.emplace_back(root->AdoptChild(Node::CreateDetached("Fx" + std::to_string(i))));
        engine::Log::Clear();
        Node* placed = world.engine.GetScene().Adopt(std::move(root));
        for (int i = 0; i < 3; ++i) EXPECT_EQ(placed->Child(static_cast<size_t>(i))->ActiveSelf(), i == level);
        bool logged = false;
        // The whole line must equal the level's digits. A longer message that merely contains them
        // does not count.
        for (const auto& line : engine::Log::Lines()) logged |= line.text == std::to_string(level);
        EXPECT_TRUE(logged) << "level " << level;
    }
}

}  // namespace
}  // namespace summons
