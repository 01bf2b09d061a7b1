// A level played stage by stage: hand-overs, jumps, landings, the win and the map queries.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/tween/Ease.h"
#include "engine/tween/TweenSystem.h"
#include "tests/game/flow/FlowWorld.h"

namespace {

using flow::FlowWorld;
using flow::kFrame;
using flow::MapTemplate;
using kuji::Game;

// Slack for comparing measured times: two and a half frames, because an event is noticed only when
// a whole frame has run, so both ends of an interval can be seen a little late.
constexpr double kTolerance = 2.5 * kFrame;

// A straight line of stages 10 units apart, each guarded by one enemy (or none).
void AddGuardedStages(MapTemplate& level, std::initializer_list<bool> guarded) {
    // The z of a new stage comes from the number of stages already under the root's first child,
    // so {true, false, true} on an empty level gives z = 0, 10 and 20. A second call on the same
    // level would carry the line on instead of starting again at 0.
    for (bool hasGuard : guarded) {
        auto* step = level.AddStage({0, 0, 10.0f * level.Root()->Child(0)->ChildCount()});
        if (hasGuard) MapTemplate::AddEnemy(step->GetNode(), "Guard");
    }
}

// Gives the first enemy of the stage, or null for a stage without one. The callers dereference the
// result unchecked, so ask only for stages that were added with a guard.
engine::Ref<kuji::Enemy> GuardOf(kuji::Step* step) {
    auto enemies = step->GetEnemies();
    return enemies.empty() ? nullptr : enemies.front();
}

// Clears the stages in order and measures each step from the hand-over: control goes 1.5 s later
// and the next guard wakes at 3.5 s, which leaves 2 s for the jump itself. After the last stage
// there is no jump, only a 1 s wait before the win.
TEST(MapFlow, ThreeStageLevelFollowsItsTimeline) {
    FlowWorld world;
    MapTemplate level;
    AddGuardedStages(level, {true, true, true});
    kuji::Map* map = world.Play(level);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->nbOfSteps, 3);
    kuji::Step* stages[3] = {world.StageOf(*map, 0), world.StageOf(*map, 1), world.StageOf(*map, 2)};
    EXPECT_EQ(map->runningStep.Get(), stages[0]);
    EXPECT_TRUE(GuardOf(stages[0])->isActive);
    EXPECT_FALSE(GuardOf(stages[1])->isActive);

    // Starts at 1 because every round clears stage next - 1 and then watches the arrival on stage
    // next.
    for (int next = 1; next < 3; ++next) {
        SCOPED_TRACE("stage " + std::to_string(next));
        engine::Ref<kuji::Enemy> guard = GuardOf(stages[next]);
        FlowWorld::Clear(*stages[next - 1]);
        // A negative time stands for a condition that was not met, hence the assertion below
        // before the value is used as the origin of the later intervals.
        double cleared = world.TimeWhen([&] { return map->runningStep.Get() == stages[next]; });
        ASSERT_GE(cleared, 0.0);
        EXPECT_EQ(map->actualStep, next);
        // Empties the record of effects, so that the next reading holds only what started after
        // the hand-over.
        world.NewEffects();

        // Losing control marks the take-off. A time-out needs no check of its own: a negative time
        // less a cleared time of at least 0 cannot come near 1.5.
        double jump = world.TimeWhen([&] { return !world.rig->IsControllable(); });
        EXPECT_NEAR(jump - cleared, 1.5, kTolerance);
        auto effects = world.NewEffects();
        ASSERT_FALSE(effects.empty());
        // The record was emptied at the hand-over, so the jump's sound has to be the first entry.
        // For the landing below the last entry is the one that counts, as other effects may have
        // come before it.
        EXPECT_EQ(effects.front().channel, "Jumping");
        // The stage has been the running one for 1.5 s by now, yet its guard must sleep until the
        // ninja lands.
        EXPECT_FALSE(guard->isActive);

        double landing = world.TimeWhen([&] { return guard->isActive; });
        EXPECT_NEAR(landing - cleared, 3.5, kTolerance);
        effects = world.NewEffects();
        ASSERT_FALSE(effects.empty());
        EXPECT_EQ(effects.back().channel, "Landing");
        // When the guard wakes the ninja must already stand on the landing point, so the position
        // is compared in the same frame.
        EXPECT_LT(glm::length(world.CharacterNode()->Position() - stages[next]->startPos->Position()), 1e-3f);
    }

    FlowWorld::Clear(*stages[2]);
    // With no stage left to run, the count itself moves past the last index: actualStep becomes 3,
    // equal to nbOfSteps, and that is the mark of a finished level.
    double lastCleared = world.TimeWhen([&] { return map->actualStep == map->nbOfSteps; });
    ASSERT_GE(lastCleared, 0.0);
    // The finished count alone is not the win; the state must still be Playing until the delay has
    // passed.
    EXPECT_EQ(world.game->state(), Game::States::Playing);
    double won = world.TimeWhen([&] { return world.game->state() == Game::States::Win; });
    EXPECT_NEAR(won - lastCleared, 1.0, kTolerance);
    // The win also moves the stored level on, from 1 to 2. The interrupted wins further down check
    // that it stays at 1.
    EXPECT_EQ(world.data->GetLevel(), 2);
}

// An empty stage is cleared the moment it becomes current, before the ninja lands on it: it
// hands over on the next frame and the two jumps start one frame apart.
TEST(MapFlow, EmptyStageHandsOverAtOnceAndItsJumpIsOvertakenAFrameLater) {
    FlowWorld world;
    MapTemplate level;
    AddGuardedStages(level, {true, false, true});
    kuji::Map* map = world.Play(level);
    kuji::Step* empty = world.StageOf(*map, 1);
    kuji::Step* last = world.StageOf(*map, 2);
    engine::Ref<kuji::Enemy> guard = GuardOf(last);
    auto& tweens = world.engine.GetSystem<engine::tween::TweenSystem>();
    // Other tweens may be running already, so the jumps are counted as a difference from this
    // number.
    size_t idleTweens = tweens.ActiveCount();

    FlowWorld::Clear(*world.StageOf(*map, 0));
    ASSERT_GE(world.TimeWhen([&] { return map->runningStep.Get() == empty; }), 0.0);
    // The frame number is kept so that the second hand-over can be pinned to exactly one frame
    // later, without the slack that a comparison of times would need.
    uint64_t firstHandOver = engine::Time::FrameCount();
    world.Frames(1);
    EXPECT_EQ(map->runningStep.Get(), last);
    EXPECT_EQ(map->actualStep, 2);
    EXPECT_TRUE(empty->_stepEnd);
    EXPECT_EQ(engine::Time::FrameCount(), firstHandOver + 1);
    EXPECT_TRUE(world.rig->IsControllable()) << "no jump has started yet";

    ASSERT_GE(world.TimeWhen([&] { return tweens.ActiveCount() > idleTweens; }), 0.0);
    EXPECT_EQ(tweens.ActiveCount(), idleTweens + 2);  // the jump onto the empty stage: arc and turn
    // Each jump adds two tweens, so the count goes from idle + 2 to idle + 4. A total of 4 also
    // shows that the second jump does not remove the tweens of the first one when it starts.
    world.Frames(1);
    EXPECT_EQ(tweens.ActiveCount(), idleTweens + 4);  // and the next one, a frame later

    ASSERT_GE(world.TimeWhen([&] { return guard->isActive; }), 0.0);
    // Two jumps with different targets were running together; the later one must decide where the
    // ninja ends up.
    EXPECT_LT(glm::length(world.CharacterNode()->Position() - last->startPos->Position()), 1e-3f);
}

TEST(MapFlow, EmptyFirstStageHandsOverEvenOnTheHomeScreen) {
    FlowWorld world;
    MapTemplate level;
    AddGuardedStages(level, {false, true});
    // Load leaves the game on the home screen, where Play would start the level. The empty stage
    // is handed over all the same after one frame, so the level will begin on stage 1.
    kuji::Map* map = world.Load(level);
    world.Frames(1);
    EXPECT_EQ(world.game->state(), Game::States::Home);
    EXPECT_EQ(map->actualStep, 1);
    EXPECT_EQ(map->runningStep.Get(), world.StageOf(*map, 1));
}

// One jump setting to try: the duration in seconds and the height of the arc above the line
// between the two stages.
struct JumpCase {
    const char* name;
    float duration;
    float power;
};

void PrintTo(const JumpCase& value, std::ostream* os) { *os << value.name; }

class StageJump : public testing::TestWithParam<JumpCase> {};

// Control is off for exactly the jump, the arc rises `jumpPower` above the line, and the move
// follows the tweening library's default ease.
TEST_P(StageJump, FollowsTheStageSettings) {
    const JumpCase& jumpCase = GetParam();
    FlowWorld world;
    MapTemplate level;
    AddGuardedStages(level, {true, true});
    kuji::Map* map = world.Play(level);
    kuji::Step* target = world.StageOf(*map, 1);
    // The settings are written to the stage that is jumped to, not to the one being left, and
    // before the clearing that leads to the jump.
    target->jumpDuration = jumpCase.duration;
    target->jumpPower = jumpCase.power;
    engine::Ref<kuji::Enemy> guard = GuardOf(target);
    // Read before the stage is cleared, while the ninja still stands at the start of the jump;
    // height and progress are both measured from here.
    engine::Vec3 from = world.CharacterNode()->Position();
    engine::Vec3 to = target->startPos->Position();

    FlowWorld::Clear(*world.StageOf(*map, 0));
    double start = world.TimeWhen([&] { return !world.rig->IsControllable(); });
    ASSERT_GE(start, 0.0);
    float peak = from.y;
    double halfway = start + jumpCase.duration / 2.0;
    // The -1 means "not sampled yet". If the halfway frame were missed it would stay -1 and fail
    // the comparison with the ease.
    float progressAtHalf = -1.0f;
    // The condition also does the measuring: each time it is asked it raises the peak, and on the
    // first frame at or past halfway it stores the progress. Progress is taken along z, the
    // direction in which the stages are laid out, so the arc in y does not disturb it.
    double back = world.TimeWhen([&] {
        engine::Vec3 at = world.CharacterNode()->Position();
        peak = std::max(peak, at.y);
        if (progressAtHalf < 0.0f && world.Now() >= halfway) progressAtHalf = (at.z - from.z) / (to.z - from.z);
        return world.rig->IsControllable();
    });
    EXPECT_NEAR(back - start, jumpCase.duration, kTolerance);
    // The top of the arc can fall between two frames, so the highest sample may be slightly low; 5
    // % of the power covers that, for example 0.2 for a power of 4.
    EXPECT_NEAR(peak - from.y, jumpCase.power, 0.05f * jumpCase.power);
    float expected = engine::tween::Evaluate(engine::tween::kDefaultEase, 0.5f);
    // The halfway sample can come late by part of a frame, and a frame is a larger share of a
    // short jump. The slack therefore grows as the duration shrinks: it is wider for 0.8 s than
    // for 3 s.
    EXPECT_NEAR(progressAtHalf, expected, 2.0f * kFrame / jumpCase.duration + 0.01f);
    world.Frames(1);
    EXPECT_TRUE(guard->isActive);
}

INSTANTIATE_TEST_SUITE_P(MapFlow, StageJump,
                         testing::Values(JumpCase{"Default", 2.0f, 4.0f}, JumpCase{"ShortLow", 0.8f, 1.5f},
                                         JumpCase{"LongHigh", 3.0f, 7.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

// The landing point's local angles are the ninja's world facing, reached the shorter way.
TEST(MapFlow, JumpTurnsTheShorterWayToTheLandingPointsLocalAngles) {
    FlowWorld world;
    MapTemplate level;
    MapTemplate::AddEnemy(level.AddStage({0, 0, 0})->GetNode(), "Guard");
    // The landing point is turned by 270 within a stage that is itself turned by 90, so its local
    // and world facings differ (270 against 0). Only then can the final check tell which of the
    // two the jump uses.
    auto* turned = level.AddStage({0, 0, 10}, {0, 0.5f, 0}, {0, 270, 0});
    turned->GetNode()->SetLocalEulerAngles({0, 90, 0});  // world facing of the landing point: 0
    MapTemplate::AddEnemy(turned->GetNode(), "Guard");
    kuji::Map* map = world.Play(level);
    engine::Ref<kuji::Enemy> guard = GuardOf(world.StageOf(*map, 1));

    FlowWorld::Clear(*world.StageOf(*map, 0));
    bool longWay = false;
    ASSERT_GE(world.TimeWhen([&] {
        float yaw = world.CharacterNode()->EulerAngles().y;
        // From 0 to 270 the shorter way is 90 degrees backwards, which reads as 360 falling to
        // 270. A yaw strictly between 0 and 270 therefore belongs to the long way; the small
        // margins leave out the two end positions.
        if (yaw > 0.01f && yaw < 269.9f) longWay = true;
        return guard->isActive;
    }),
              0.0);
    EXPECT_FALSE(longWay);
    EXPECT_NEAR(world.CharacterNode()->EulerAngles().y, 270.0f, 0.01f);
}

// The moments at which a win can be cut off: before the last stage is cleared, during the delay,
// and in the very frame in which the delay runs out.
enum class Interruption { LoseFirst, LoseWhileTheWinIsPending, HomeAsTheWinFallsDue };

struct InterruptionCase {
    const char* name;
    Interruption interruption;
    Game::States expected;
};

void PrintTo(const InterruptionCase& value, std::ostream* os) { *os << value.name; }

class InterruptedWin : public testing::TestWithParam<InterruptionCase> {};

TEST_P(InterruptedWin, DoesNotWinTheLevel) {
    const InterruptionCase& interruptionCase = GetParam();
    FlowWorld world;
    MapTemplate level;
    AddGuardedStages(level, {true});
    kuji::Map* map = world.Play(level);
    // Losing does not stop the stage from being counted: the wait below still expects actualStep
    // to reach nbOfSteps. What must not follow is the win.
    if (interruptionCase.interruption == Interruption::LoseFirst) world.rig->Lose();
    FlowWorld::Clear(*world.StageOf(*map, 0));
    ASSERT_GE(world.TimeWhen([&] { return map->actualStep == map->nbOfSteps; }), 0.0);
    world.Frames(1);  // the map has scheduled its win
    switch (interruptionCase.interruption) {
        case Interruption::LoseFirst: break;
        case Interruption::LoseWhileTheWinIsPending:
            // Half of the 1 s win delay, so the loss comes while the win is still waiting.
            world.RunFor(0.5f);
            world.rig->Lose();
            break;
        case Interruption::HomeAsTheWinFallsDue:
            // The old map is removed at the end of the next frame; in one long frame its
            // pending wins fall due first.
            world.game->setState(Game::States::Home);
            // One step of 1.5 s is longer than the 1 s delay, so the win falls due within this
            // single frame, with the state already set to Home.
            world.engine.Step(1.5f);
            break;
    }
    // Runs well past the win delay, so a win that was merely late would still be caught by the
    // checks below.
    world.RunFor(2.0f);
    EXPECT_EQ(world.game->state(), interruptionCase.expected);
    EXPECT_EQ(world.data->GetLevel(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    MapFlow, InterruptedWin,
    testing::Values(InterruptionCase{"LostBeforeTheLastStageEmptied", Interruption::LoseFirst, Game::States::Lose},
                    InterruptionCase{"LostWithinTheWinDelay", Interruption::LoseWhileTheWinIsPending,
                                     Game::States::Lose},
                    InterruptionCase{"WentHomeAsTheWinFellDue", Interruption::HomeAsTheWinFallsDue,
                                     Game::States::Home}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MapFlow, TutorialHandShowsOnLevelTwoOnly) {
    for (int storedLevel : {1, 2, 3}) {
        SCOPED_TRACE("level " + std::to_string(storedLevel));
        FlowWorld world;
        // The level is stored before the map is loaded, because the hand is checked straight after
        // the load, without a frame in between.
        world.data->SetInt(kuji::DataManager::LEVEL, storedLevel);
        MapTemplate level;
        AddGuardedStages(level, {true});
        world.Load(level);
        EXPECT_EQ(world.inGame->fingerTuto->ActiveSelf(), storedLevel == 2);
    }
}

TEST(MapFlow, NewMapPlacesTheNinjaAndClearsTheSignPanel) {
    FlowWorld world;
    MapTemplate first;
    AddGuardedStages(first, {true});
    world.Load(first);
    engine::Node* panel = world.inGame->ActionsPanel.Get();
    // Stands for a sign left over from the first map. The reference turns null once the node is
    // destroyed, which is what the check after the second load looks at.
    engine::Ref<engine::Node> oldSign = world.engine.GetScene().CreateNode("SignA", panel);

    MapTemplate second("Second");
    AddGuardedStages(second, {true});
    world.Load(second);
    world.Frames(1);
    EXPECT_FALSE(oldSign);
    // The ninja is expected half a unit above the origin of the first stage, on its landing point,
    // and facing straight ahead.
    EXPECT_LT(glm::length(world.CharacterNode()->Position() - engine::Vec3{0, 0.5f, 0}), 1e-5f);
    EXPECT_NEAR(glm::length(world.CharacterNode()->LocalEulerAngles()), 0.0f, 1e-4f);
}

// Enemies of the running stage: depth-first, active only; a tie goes to the earlier one.
TEST(MapFlow, EnemyQueriesSearchTheRunningStageDepthFirst) {
    FlowWorld world;
    MapTemplate level;
    auto* stage = level.AddStage({0, 0, 0});
    engine::Node* group = stage->GetNode()->AdoptChild(engine::Node::CreateDetached("Group"));
    MapTemplate::AddEnemy(group, "Nested", {3, 0, 0});
    MapTemplate::AddEnemy(stage->GetNode(), "Direct", {-3, 0, 0});
    // At x = 0.5 this enemy would be the closest for several of the points below, so it would show
    // up at once if inactive enemies were counted.
    MapTemplate::AddEnemy(stage->GetNode(), "Sleeping", {0.5f, 0, 0})->GetNode()->SetActive(false);
    MapTemplate::AddEnemy(level.AddStage({0, 0, 10})->GetNode(), "NextStage", {0, 0, 0});

    kuji::Map* map = world.Load(level);
    // The map is loaded but the game is not yet playing, so both queries have to cope with having
    // no running stage: an empty list and a null enemy.
    EXPECT_TRUE(map->GetAllEnemiesOnStep().empty()) << "no running stage before the level starts";
    EXPECT_EQ(map->GetClosestAliveEnemy({0, 0, 0}, true), nullptr);

    world.game->setState(Game::States::Playing);
    auto enemies = map->GetAllEnemiesOnStep();
    ASSERT_EQ(enemies.size(), 2u);
    EXPECT_EQ(enemies[0]->GetNode()->Name(), "Nested");
    EXPECT_EQ(enemies[1]->GetNode()->Name(), "Direct");

    struct Query {
        engine::Vec3 point;
        const char* expected;
    };
    // From the origin both enemies are 3 away and Nested wins as the earlier one. From x = -0.5
    // Direct is nearer, 2.5 against 3.5. From z = 9 the two tie again, while NextStage, only 1
    // away, belongs to another stage. From x = 0.5 Sleeping is at distance 0 but inactive, so
    // Nested at 2.5 is the answer.
    for (const Query& query : {Query{{0, 0, 0}, "Nested"}, Query{{-0.5f, 0, 0}, "Direct"}, Query{{0, 0, 9}, "Nested"},
                               Query{{0.5f, 0, 0}, "Nested"}}) {
        // No enemy has been charmed here, so the flag must make no difference to the answer.
        for (bool includeCharmed : {false, true}) {
            kuji::Enemy* closest = map->GetClosestAliveEnemy(query.point, includeCharmed);
            ASSERT_NE(closest, nullptr);
            EXPECT_EQ(closest->GetNode()->Name(), query.expected)
                << "from (" << query.point.x << ", " << query.point.y << ", " << query.point.z << ")";
        }
    }

    // The list follows the stage as enemies wake, sleep, leave and come, whatever was asked before.
    auto names = [map] {
        std::vector<std::string> result;
        for (kuji::Enemy* enemy : map->GetAllEnemiesOnStep()) result.push_back(enemy->GetNode()->Name());
        return result;
    };
    // Reached from an enemy of the loaded map, so that the changes below act on the running stage;
    // the group made above belongs to the template.
    engine::Node* liveGroup = enemies[0]->GetNode()->Parent();
    engine::Node* stageNode = liveGroup->Parent();
    stageNode->Find("Sleeping")->SetActive(true);
    // Switching off the group takes Nested out of the list although its own node is left alone: an
    // enemy counts as active only while its parents are too.
    liveGroup->SetActive(false);
    EXPECT_EQ(names(), (std::vector<std::string>{"Direct", "Sleeping"}));
    liveGroup->SetActive(true);
    engine::DestroyImmediate(stageNode->Find("Direct"));
    EXPECT_EQ(names(), (std::vector<std::string>{"Nested", "Sleeping"}));
    // Added as the last child of the stage, so depth-first order puts it at the end of the list.
    MapTemplate::AddEnemy(stageNode, "Late", {0, 0, 1});
    EXPECT_EQ(names(), (std::vector<std::string>{"Nested", "Sleeping", "Late"}));
}

}  // namespace
