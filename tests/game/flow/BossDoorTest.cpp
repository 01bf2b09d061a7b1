// Boss gates and plain doors opening.
#include <gtest/gtest.h>

#include "engine/tween/TweenSystem.h"
#include "game/flow/Door.h"
#include "tests/game/flow/FlowWorld.h"

namespace {

using flow::FlowWorld;
using flow::kFrame;
using flow::MapTemplate;

// Events are seen only at frame ends, so measured times are rounded to frames; 2.5 frames are
// about 0.042 s.
constexpr double kTolerance = 2.5 * kFrame;

// Smallest angle between two rotations, in degrees from 0 to 180. The absolute value is there
// because q and -q are the same rotation, and the cap at 1 because rounding could push the dot
// product past it and acos would give NaN. For a half turn the dot product is 0, so the result is
// 2 * 90 = 180.
float AngleBetween(const engine::Quat& a, const engine::Quat& b) {
    float dot = std::min(1.0f, std::abs(glm::dot(a, b)));
    return 2.0f * std::acos(dot) / engine::math::kDeg2Rad;
}

// Steps until `name` starts playing; the game time then, or -1.
double TimeWhenPlayed(FlowWorld& world, const std::string& name, flow::PlayedEffect* played = nullptr) {
    // NewEffects hands out a sound once, so sounds with other names met on the way are used up
    // too. Waits therefore have to follow the order in which the sounds play.
    return world.TimeWhen([&] {
        for (const flow::PlayedEffect& effect : world.NewEffects())
            if (effect.channel == name) {
                if (played) *played = effect;
                return true;
            }
        return false;
    });
}

// Stage 1 is a boss stage: its enemies wake on the landing, the gate unlocks 1 s later, swings
// open from 2.5 s and leaves the stage when its left wing stops, about 3.5 s after the landing.
TEST(BossDoor, GateOpensOnItsTimelineAndThenLetsTheStageEnd) {
    FlowWorld world;
    MapTemplate level;
    // The guard keeps the first stage from ending until Clear removes it.
    MapTemplate::AddEnemy(level.AddStage({0, 0, 0})->GetNode(), "Guard");
    auto* bossStage = level.AddStage<kuji::BossDoorStep>({0, 0, 10});
    MapTemplate::AddEnemy(bossStage->GetNode(), "Boss");
    MapTemplate::AddBossDoor(bossStage->GetNode());
    kuji::Map* map = world.Play(level);
    kuji::Step* stage = world.StageOf(*map, 1);
    // The copy must keep the derived stage type of the template.
    ASSERT_NE(dynamic_cast<kuji::BossDoorStep*>(stage), nullptr);
    engine::Ref<kuji::BossDoor> door = stage->GetNode()->GetComponentInChildren<kuji::BossDoor>();
    engine::Ref<kuji::Enemy> boss = stage->GetEnemies().front();
    // This plain pointer is still read after the gate has left the stage, which works because the
    // gate stays in the trash for another 5 s.
    engine::Node* lock = door->lockModel.Get();
    engine::Quat lockAtRest = lock->Rotation();
    engine::Quat leftAtRest = door->doorLeft->Rotation();
    engine::Quat rightAtRest = door->doorRight->Rotation();

    FlowWorld::Clear(*world.StageOf(*map, 0));
    // The boss waking marks the landing, and the gate's times are measured from it.
    double landing = world.TimeWhen([&] { return boss->isActive; });
    ASSERT_GE(landing, 0.0);
    // Throws away the sounds played up to the landing, so the waits below find only new ones.
    world.NewEffects();

    flow::PlayedEffect unlock;
    double unlocked = TimeWhenPlayed(world, "GatesUnlock", &unlock);
    EXPECT_NEAR(unlocked - landing, 1.0, kTolerance);
    EXPECT_FLOAT_EQ(unlock.volume, 1.0f);
    EXPECT_FLOAT_EQ(unlock.pitch, 1.0f);
    EXPECT_LT(AngleBetween(lock->Rotation(), lockAtRest), 0.01f) << "the padlock waits for the unlock";
    // With the last enemy gone, only the gate can keep the stage from ending, which is what the
    // step check below relies on.
    engine::DestroyImmediate(boss->GetNode());  // the boss falls while the gate still stands

    double squeaked = TimeWhenPlayed(world, "GatesSqueak");
    EXPECT_NEAR(squeaked - landing, 2.5, kTolerance);
    // Multiplying on the right turns the padlock about its own axes, whatever its starting
    // rotation. By 2.5 s the half turn must be complete.
    EXPECT_NEAR(AngleBetween(lock->Rotation(), lockAtRest * engine::math::Euler(0, 180, 0)), 0.0f, 0.5f);
    EXPECT_EQ(map->actualStep, 1) << "the gate still holds the stage";

    double left = world.TimeWhen([&] { return door->GetNode()->Parent() == world.trash; });
    EXPECT_NEAR(left - landing, 3.5, kTolerance);
    EXPECT_NEAR(AngleBetween(door->doorLeft->Rotation(), leftAtRest * engine::math::Euler(0, -90, 0)), 0.0f, 0.5f);
    EXPECT_NEAR(AngleBetween(door->doorRight->Rotation(), rightAtRest * engine::math::Euler(0, 90, 0)), 0.0f, 0.5f);
    EXPECT_LT(glm::length(lock->Position() - engine::Vec3{5, -2, -5}), 1e-3f);

    // The map counts stages from 0, so with two of them it is finished when actualStep goes from 1
    // to 2.
    double stageEnded = world.TimeWhen([&] { return map->actualStep == map->nbOfSteps; });
    EXPECT_NEAR(stageEnded - left, kFrame, kTolerance);
    // The gate is not destroyed when it leaves the stage: it lies in the trash for 5 s first.
    double removed = world.TimeWhen([&] { return !door; });
    EXPECT_NEAR(removed - left, 5.0, kTolerance);
    EXPECT_EQ(world.game->state(), kuji::Game::States::Win);
}

// A second unlock would turn the padlock a second half turn, back to where it started.
TEST(BossDoor, UnlocksOnce) {
    FlowWorld world;
    world.Frames(1);
    MapTemplate level;
    auto* door = MapTemplate::AddBossDoor(level.AddStage({0, 0, 0})->GetNode());
    // The template's own door is detached and not running, so a copy is put into the scene and
    // tested.
    auto* live = engine::Instantiate(*door->GetNode(), world.trash)->GetComponent<kuji::BossDoor>();
    engine::Node* lock = live->lockModel.Get();
    engine::Quat atRest = lock->Rotation();
    live->Unlock();
    live->Unlock();
    world.RunFor(1.2f);
    // One half turn gives 180; two would add up to a full turn and give 0.
    EXPECT_NEAR(AngleBetween(lock->Rotation(), atRest), 180.0f, 0.5f);
}

// Opening a door twice plays the opening once: the wings stop where the first call sends them.
TEST(Door, OpensOnce) {
    FlowWorld world;
    world.Frames(1);
    engine::Scene& scene = world.engine.GetScene();
    engine::Node* node = scene.CreateNode("Door");
    engine::Node* first = scene.CreateNode("WingA", node);
    engine::Node* second = scene.CreateNode("WingB", node);
    // No wing is assigned, so the door has to find them among the children of its node.
    auto* door = node->AddComponent<kuji::Door>();
    auto& tweens = world.engine.GetSystem<engine::tween::TweenSystem>();

    door->Open();
    // At 0.06 s the first wing is already moving while the second is still in its delay.
    world.RunFor(0.06f);
    EXPECT_GT(first->LocalEulerAngles().y, 1.0f);
    EXPECT_FLOAT_EQ(second->LocalEulerAngles().y, 0.0f) << "the second wing starts 0.1 s later";

    // Brings the time to 0.5 s, so the second call comes while the door is opening or barely open.
    // An opening started again there would push the wings past their end angles or still be
    // running at the checks.
    world.RunFor(0.44f);
    door->Open();
    world.RunFor(0.75f);
    EXPECT_NEAR(first->LocalEulerAngles().y, 130.0f, 0.01f);
    // Angles read from 0 to 360, so 230 is -130: the wings swing in opposite directions.
    EXPECT_NEAR(second->LocalEulerAngles().y, 230.0f, 0.01f);
    EXPECT_FALSE(tweens.IsTweening(first));
    EXPECT_FALSE(tweens.IsTweening(second));
}

}  // namespace
