// The elemental skill objects: bubbles, the black hole, explosion balls, fire waves, the water
// jet's beams and the bumpers, each in a small world with plain bodies.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/tween/Tweening.h"
#include "game/enemies/DestructibleObjet.h"
#include "game/projectiles/BlackHole.h"
#include "game/projectiles/Bubble.h"
#include "game/projectiles/BumperProject.h"
#include "game/projectiles/ExplosionBall.h"
#include "game/projectiles/Firewave.h"
#include "game/projectiles/Hydrocanon.h"
#include "game/projectiles/LineBumper.h"
#include "game/projectiles/ShockwaveEffect.h"
#include "tests/game/projectiles/BodyKit.h"
#include "tests/game/projectiles/SkillsWorld.h"

namespace {

using engine::Vec3;
using skills::BodyKit;
using skills::Near;

// Gravity stays on and the collider is a trigger, so the bubble is not held up by contact: the
// level flight has to come from the component. The authored scale of 2 is the size it must grow
// back to after starting small.
TEST(BubbleTest, PopsIntoViewAndFloatsStraightAtItsLaunchVelocity) {
    skills::SkillsWorld world;
    engine::Node* node = BodyKit::Create("Bubble", {0, 2, 0});
    node->SetLocalScale(Vec3{2.0f});
    node->AddComponent<engine::SphereCollider>()->SetTrigger(true);
    auto* body = node->AddComponent<engine::Rigidbody>();  // mass 1, gravity on
    node->AddComponent<kuji::Bubble>();
    world.Frames(1);
    float popped = node->LocalScale().x;
    EXPECT_GE(popped, 0.15f);
    EXPECT_LE(popped, 0.25f + 0.2f);  // a frame of growth already
    body->SetVelocity({3, 0, 1});
    world.RunFor(1.0f);
    EXPECT_TRUE(Near(node->LocalScale(), Vec3{2.0f}));
    EXPECT_TRUE(Near(body->Velocity(), {3, 0, 1}, 1e-2f));
    EXPECT_NEAR(node->Position().y, 2.0f, 0.02f) << "it neither rises nor falls";
}

// The hole stands at (0, 1, 0) and the bodies are placed at the same height, so a pull toward it
// is purely horizontal and its axis and sign are easy to read off the velocity.
class Hole : public skills::SkillsWorld {
public:
    Hole() {
        engine::Node* node = BodyKit::Create("BlackHole", {0, 1, 0});
        hole = node->AddComponent<kuji::BlackHole>();
    }
    // An enemy with a free body (no gravity) at `position`.
    kuji::Enemy* FreeEnemy(const Vec3& position, engine::Node* parent = nullptr) {
        kuji::Enemy* enemy = BodyKit::SolidEnemy(position, parent);
        enemy->GetNode()->GetComponent<engine::Rigidbody>()->SetKinematic(false);
        return enemy;
    }
    static engine::Rigidbody* BodyOf(const kuji::Enemy* enemy) {
        return enemy->GetNode()->GetComponent<engine::Rigidbody>();
    }

    kuji::BlackHole* hole = nullptr;
};

TEST(BlackHoleTest, EnemiesComeAtTheirDistanceInUnitsPerSecond) {
    struct Case {
        float distance;
    };
    for (Case c : {Case{10.0f}, Case{2.0f}, Case{19.0f}}) {
        SCOPED_TRACE(c.distance);
        Hole world;
        kuji::Enemy* enemy = world.FreeEnemy({c.distance, 1, 0});
        world.Frames(2);
        Vec3 velocity = Hole::BodyOf(enemy)->Velocity();
        // The distance is read after the body has moved. Starting at 10, the step sets a speed of
        // 10 and closes 0.2, leaving 9.8; 9.8 / 0.98 gives the 10 back.
        float distance = glm::length(world.hole->GetNode()->Position() - enemy->GetNode()->Position());
        // Set to the distance at the last step, over which it then closed in by a fiftieth.
        EXPECT_NEAR(glm::length(velocity), distance / (1.0f - 0.02f), 0.02f);
        EXPECT_LT(velocity.x, 0.0f);
        EXPECT_NEAR(velocity.y, 0.0f, 1e-3f);
    }
}

TEST(BlackHoleTest, LeavesFarEnemiesAndTheDecorsLayerAlone) {
    Hole world;
    kuji::Enemy* far = world.FreeEnemy({21, 1, 0});
    // At 5 units this one is well within reach, so it is the layer set on the next line that must
    // keep it still; the other is kept out by distance.
    kuji::Enemy* decor = world.FreeEnemy({5, 1, 0});
    decor->GetNode()->SetLayer(engine::Layers::NameToLayer("Decors"));
    world.RunFor(0.5f);
    EXPECT_TRUE(Near(Hole::BodyOf(far)->Velocity(), {0, 0, 0}));
    EXPECT_TRUE(Near(Hole::BodyOf(decor)->Velocity(), {0, 0, 0}));
}

// With a speed equal to the remaining distance, each 0.02 s step multiplies the distance by 0.98.
// After 25 steps 10 has shrunk to about 6.03, close enough to the continuous curve for the
// tolerance of 0.3.
TEST(BlackHoleTest, AWalkingEnemysKinematicBodyIsDrawnInTheSameWay) {
    Hole world;
    kuji::Enemy* enemy = BodyKit::SolidEnemy({10, 1, 0});
    world.RunFor(0.5f);
    // x(t) = 10 e^(-t): about 6.1 after half a second.
    EXPECT_NEAR(enemy->GetNode()->Position().x, 10.0f * std::exp(-0.5f), 0.3f);
}

TEST(BlackHoleTest, PushesBreakablePropsByAConstantForceWhateverTheirDistance) {
    Hole world;
    // The props stand 4 and 15 units away on opposite sides, so equal speeds rule out a pull that
    // depends on distance, and opposite signs of z show that both move toward the hole.
    engine::Rigidbody* nearProp = BodyKit::Box("NearProp", {0, 1, 4});
    engine::Rigidbody* farProp = BodyKit::Box("FarProp", {0, 1, -15});
    for (engine::Rigidbody* prop : {nearProp, farProp}) prop->GetNode()->AddComponent<kuji::DestructibleObjet>();
    // This tween would run for ten seconds, so finding none after three frames means it was
    // cancelled and did not simply finish.
    engine::tween::MoveX(nearProp->GetNode(), 3.0f, 10.0f);
    world.Frames(3);
    EXPECT_FALSE(engine::tween::IsTweening(nearProp->GetNode())) << "the hole kills the prop's tweens";
    world.RunFor(0.5f);
    float nearSpeed = glm::length(nearProp->Velocity());
    EXPECT_NEAR(nearSpeed, glm::length(farProp->Velocity()), 1e-3f);
    EXPECT_LT(nearProp->Velocity().z, 0.0f);
    EXPECT_GT(farProp->Velocity().z, 0.0f);
    // 10 over a step of 0.02 s on a mass of 1: 0.2 a step, 10 a second.
    double steps = std::round(nearSpeed / 0.2f);
    // The speed must be a whole number of 0.2 increments: 27 steps, for example, give 5.4. The
    // looser check against the clock below allows five steps either way.
    EXPECT_NEAR(nearSpeed, steps * 0.2, 1e-3);
    EXPECT_NEAR(nearSpeed, 10.0f * static_cast<float>(world.Now()), 1.0f);
}

TEST(BlackHoleTest, ClosingStopsTheRunningStagesEnemiesWithinItsReachOnly) {
    Hole world;
    flow::MapTemplate level;
    kuji::Step* stage = level.AddStage({0, 0, 0});
    stage->GetNode()->AdoptChild(engine::Node::CreateDetached("Crate"));
    kuji::Map* map = world.Play(level);
    engine::Node* running = map->runningStep->GetNode();
    kuji::Enemy* inside = world.FreeEnemy({6, 1, 0}, running);
    kuji::Enemy* outside = world.FreeEnemy({40, 1, 0}, running);
    world.Frames(2);
    inside->ActivateEnemy(0.0f);
    outside->ActivateEnemy(0.0f);
    world.Frames(1);
    // No pull acts at 40 units, so this velocity must come through the closing unchanged; a stop
    // applied to the whole stage would clear it.
    Hole::BodyOf(outside)->SetVelocity({0, 0, 3});
    // Without this check the zero expected after the closing would also pass for an enemy that had
    // never been drawn in.
    ASSERT_GT(glm::length(Hole::BodyOf(inside)->Velocity()), 1.0f);
    engine::Destroy(world.hole->GetNode());
    world.Frames(2);
    EXPECT_TRUE(Near(Hole::BodyOf(inside)->Velocity(), {0, 0, 0}));
    EXPECT_TRUE(Near(Hole::BodyOf(outside)->Velocity(), {0, 0, 3}));
}

// A world around one explosion ball whose fx, model and Collider nodes are children at its own
// position. The tests watch the body turn kinematic to learn the moment of the hit.
class Bomb : public skills::SkillsWorld {
public:
    Bomb() {
        // The result is dropped so that effects noted before the ball exists do not enter the
        // count in Blasts.
        NewEffects();
        engine::Node* node = BodyKit::Create("ShootingBall", {0, 1, 0});
        node->AddComponent<engine::SphereCollider>()->SetRadius(0.3f);
        body = node->AddComponent<engine::Rigidbody>();
        body->SetUseGravity(false);
        ball = node->AddComponent<kuji::ExplosionBall>();
        ball->fx = BodyKit::Create("fx", {0, 1, 0}, node);
        ball->fx->SetActive(false);
        ball->model = BodyKit::Create("model", {0, 1, 0}, node);
        ball->Collider = BodyKit::Create("Collider", {0, 1, 0}, node);
        self = node;
    }
    int Blasts() {
        int count = 0;
        for (const flow::PlayedEffect& effect : NewEffects()) count += effect.channel == "Explosion2";
        return count;
    }

    engine::Rigidbody* body = nullptr;
    kuji::ExplosionBall* ball = nullptr;
    engine::Ref<engine::Node> self;
};

TEST(ExplosionBallTest, BurstsOnceAtItsFirstHitAndGoesAboutASecondLater) {
    Bomb world;
    BodyKit::Box("Wall", {0, 1, 5}, true, 1.0f, {6, 6, 0.5f});
    world.Frames(2);
    // One push of 800 forward and 50 up over a 0.02 s step on a mass of 1 gives 16 and 1 units per
    // second.
    EXPECT_NEAR(world.body->Velocity().z, 800.0f * 0.02f, 1e-2f);
    EXPECT_NEAR(world.body->Velocity().y, 50.0f * 0.02f, 1e-2f);
    engine::Ref<engine::Node> fx = world.ball->fx;
    double hit = world.TimeWhen([&] { return world.body->IsKinematic(); }, 2.0f);
    ASSERT_GT(hit, 0.0);
    EXPECT_TRUE(fx->ActiveSelf());
    EXPECT_EQ(fx->Parent(), world.trash) << "the blast stays in the world";
    EXPECT_FALSE(world.ball->model->ActiveSelf());
    world.RunFor(0.15f);
    EXPECT_TRUE(Near(world.ball->Collider->LocalScale(), Vec3{7.0f}));
    double gone = world.TimeWhen([&] { return !world.self; }, 3.0f);
    EXPECT_NEAR(gone - hit, 1.1, 0.05);
    EXPECT_EQ(world.Blasts(), 1);
    // fx outlives the ball because it was moved under the trash; as a child it would have been
    // destroyed with it.
    EXPECT_TRUE(fx);
}

TEST(ExplosionBallTest, AnEnemyItHitsBreaks) {
    Bomb world;
    kuji::Enemy* enemy = BodyKit::SolidEnemy({0, 1, 4});
    engine::Ref<engine::Node> target = enemy->GetNode();
    ASSERT_GT(world.TimeWhen([&] { return world.body->IsKinematic(); }, 2.0f), 0.0);
    world.Frames(1);
    EXPECT_FALSE(target);
    EXPECT_EQ(world.Blasts(), 1);
}

TEST(FirewaveTest, GrowsToFullSizeInItsDurationWithTheRippleRisingAndFallingOnce) {
    skills::SkillsWorld world;
    engine::Node* node = BodyKit::Create("FireWave", {0, 0, 6});
    auto* wave = node->AddComponent<kuji::Firewave>();
    auto* ripple = node->AddComponent<Shockwave::ShockwaveEffect>();
    engine::Ref<engine::Node> alive = node;
    world.Frames(1);
    float peak = 0.0f;
    double peakAt = 0.0;
    int frames = 1;
    // The limit of 60 frames ends the loop if the wave never goes. alive is tested first because
    // wave and ripple die with the node.
    while (alive && frames < 60) {
        EXPECT_NEAR(node->LocalScale().x, std::min(wave->m_Time / 0.5f, 1.0f), 1e-4f);
        if (ripple->intensity > peak) {
            peak = ripple->intensity;
            peakAt = wave->m_Time;
        }
        world.Frames(1);
        ++frames;
    }
    // The ripple peaks at 0.5 halfway through the 0.5 s life; the time is matched to within one
    // frame, since the peak is only sampled once a frame.
    EXPECT_NEAR(peak, 0.5f, 1e-3f);
    EXPECT_NEAR(peakAt, 0.25, 1.0 / 60.0);
    // 30 frames of 1/60 s bring the time to 0.5; the next frame destroys it.
    EXPECT_NEAR(frames, 31, 1);
}

TEST(FirewaveTest, FacesTheCamera) {
    skills::SkillsWorld world;
    engine::Node* node = BodyKit::Create("FireWave", {4, 0, 6});
    node->AddComponent<kuji::Firewave>();
    world.Frames(2);
    Vec3 toCamera = glm::normalize(world.camera->GetNode()->Position() - node->Position());
    EXPECT_TRUE(Near(node->Forward(), toCamera));
}

TEST(HydrocanonTest, TheBeamOfTheStoredLevelBecomesTheActiveBeam) {
    struct Case {
        int stored;
        const char* renamed;  // null: none
    };
    for (Case c : {Case{0, "lvl1"}, Case{1, "lvl2"}, Case{2, "lvl3"}, Case{5, nullptr}}) {
        SCOPED_TRACE(c.stored);
        skills::SkillsWorld world;
        world.SetLevel("Hydrocanon", c.stored);
        auto power = engine::Node::CreateDetached("Power21");
        auto* jet = power->AddComponent<kuji::Hydrocanon>();
        // The beams are added out of order, so picking by index would fail: the level must be
        // matched to the name, 0 to lvl1 and so on. Level 5 matches none and renames nothing.
        for (const char* name : {"lvl3", "lvl1", "lvl2"})
            jet->lasers.push_back(power->AdoptChild(engine::Node::CreateDetached(name)));
        engine::Node* copy = engine::Instantiate(*power, world.trash);
        int lasers = 0;
        for (size_t i = 0; i < copy->ChildCount(); ++i) lasers += copy->Child(i)->Name() == "Lasers";
        EXPECT_EQ(lasers, c.renamed ? 1 : 0);
        if (c.renamed) {
            EXPECT_EQ(copy->Find(c.renamed), nullptr);
        }
    }
}

TEST(LineBumperTest, SweepsItsColliderForwardThenClearsItsRowASecondLater) {
    skills::SkillsWorld world;
    auto row = engine::Node::CreateDetached("LineBumper0");
    engine::Node* pad = row->AdoptChild(engine::Node::CreateDetached("Bumper"));
    auto* sphere = pad->AddComponent<engine::SphereCollider>();
    sphere->SetTrigger(true);
    sphere->SetCenter({0, 0.5f, -1});
    pad->AddComponent<kuji::LineBumper>()->sphereCollider = sphere;
    engine::Node* copy = engine::Instantiate(*row, world.trash);
    double start = world.Now();
    engine::Ref<engine::Node> placed = copy;
    // The template's sphereCollider points at the template's own pad, so the sweep is checked on
    // the copy's collider.
    auto* swept = copy->Child(0)->GetComponent<engine::SphereCollider>();
    world.RunFor(0.1f);
    EXPECT_NEAR(swept->Center().z, 0.0f, 0.05f);  // linear from -1 to 1 over 0.2 s
    world.RunFor(0.12f);
    EXPECT_FLOAT_EQ(swept->Center().z, 1.0f);
    // placed refers to the row, not the pad, so the whole copy has to go, 1.2 s after it was made.
    double gone = world.TimeWhen([&] { return !placed; }, 2.0f);
    EXPECT_NEAR(gone - start, 0.2 + 1.0, 0.05);
}

TEST(BumperProjectTest, SnapsToTheGroundBelowOrTakesTheNinjasHeightOverAGap) {
    struct Case {
        float groundHeight;  // NaN: no ground
        const char* groundLayer;
        float expected;      // NaN: the ninja's height
    };
    const float none = std::nanf("");
    // The row stands at height 1, so ground at -3 is 4 below and found, while -20 is 21 below and
    // too deep. The last case has ground in range but on a layer outside the mask.
    for (Case c : {Case{-3.0f, "Ground", -3.0f}, Case{-20.0f, "Ground", none}, Case{none, "Ground", none},
                   Case{-3.0f, "Default", none}}) {
        SCOPED_TRACE(std::string(c.groundLayer) + " " + std::to_string(c.groundHeight));
        skills::SkillsWorld world;
        if (!std::isnan(c.groundHeight)) BodyKit::Ground(c.groundHeight, c.groundLayer);
        world.Frames(1);
        auto row = engine::Node::CreateDetached("LineBumper");
        engine::Node* pad = row->AdoptChild(engine::Node::CreateDetached("Bumper"));
        pad->SetLocalPosition({1, 0, 2});
        auto* project = row->AddComponent<kuji::BumperProject>();
        project->layer = static_cast<int>(engine::Layers::GetMask("Ground"));
        project->bumper = pad;
        engine::Node* copy = engine::Instantiate(*row, {3, 1, 4}, engine::math::kIdentity, world.trash);
        float ninja = world.Self().Position().y;
        // A hit puts the pad on the point below the row itself, dropping its local offset of (1,
        // 0, 2); a miss keeps the offset, 3 + 1 and 4 + 2, and changes only the height.
        Vec3 expected = std::isnan(c.expected) ? Vec3{4, ninja, 6} : Vec3{3, c.expected, 4};  // on the hit point
        EXPECT_TRUE(Near(copy->Child(0)->Position(), expected));
    }
}

}  // namespace
