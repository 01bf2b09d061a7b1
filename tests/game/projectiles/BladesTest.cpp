// Shurikens, the kunai rain and the giant swords, thrown in a small world with plain bodies.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/physics/FixedJoint.h"
#include "game/projectiles/Kunai.h"
#include "game/projectiles/KunaiSpawner.h"
#include "game/projectiles/Shuriken.h"
#include "game/projectiles/Sword.h"
#include "tests/game/projectiles/BodyKit.h"
#include "tests/game/projectiles/SkillsWorld.h"

namespace {

using engine::Vec3;
using skills::BodyKit;
using skills::Near;

// Throws blades at plain bodies and checks how they fly, what they stick to and which sounds they
// make. A test places bodies with BodyKit, adds the blade's component, and runs frames until a
// flag, joint or kinematic body shows the hit. The impact cues are then counted through the
// world's effect list, which is emptied by reading it, so the order of the counts matters. Nodes
// that may be destroyed during a test are held by Ref, which turns false once its node is gone.
class Blades : public skills::SkillsWorld {
public:
    // Empties the effect list, so a test's first count starts from zero.
    Blades() { NewEffects(); }

    // A star facing +Z at `position`, thrown by its own forces.
    kuji::Shuriken* Star(const Vec3& position, float forceForward = 300.0f) {
        engine::Rigidbody* body = BodyKit::Ball("Shuriken", position, 0.3f);
        auto* star = body->GetNode()->AddComponent<kuji::Shuriken>();
        // Set before any frame runs, so the throw uses this force. A force of 0 leaves the star
        // hanging where it was put.
        star->forceForward = forceForward;
        return star;
    }

    // Counts since the previous call, whatever channel that call asked for: reading the list
    // empties it, so two calls in a row for different channels would leave the second with
    // nothing.
    int Count(const std::string& channel) {
        std::vector<flow::PlayedEffect> played = NewEffects();
        return static_cast<int>(std::count_if(played.begin(), played.end(),
                                              [&](const flow::PlayedEffect& e) { return e.channel == channel; }));
    }
};

TEST(ShurikenTest, SpinsThreeDegreesAFrameUntilItSticksToTheBodyItHits) {
    Blades world;
    kuji::Shuriken* star = world.Star({0, 1, 0});
    engine::Rigidbody* crate = BodyKit::Box("Crate", {0, 1, 4}, false, 50.0f);
    world.Frames(10);
    EXPECT_FALSE(star->hit);
    // Ten frames at three degrees each.
    EXPECT_NEAR(star->GetNode()->LocalEulerAngles().y, 30.0f, 1e-3f);
    // Force times step over mass: 300 * 0.02 / 1 = 6 units per second, so the force acts for one
    // physics step and not for the whole flight.
    EXPECT_NEAR(star->rb->Velocity().z, 300.0f * 0.02f, 1e-3f);  // one step of its force, mass 1

    ASSERT_GT(world.TimeWhen([&] { return star->hit; }, 2.0f), 0.0);
    EXPECT_EQ(star->GetNode()->Parent(), crate->GetNode());
    EXPECT_TRUE(star->rb->IsKinematic());
    EXPECT_EQ(world.Count("ShurikenImpact"), 1);
    float yaw = star->GetNode()->LocalEulerAngles().y;
    // The yaw must stand still now, as the spin ends with the hit.
    world.Frames(5);
    EXPECT_FLOAT_EQ(star->GetNode()->LocalEulerAngles().y, yaw);

    // It rides with the body it stuck to.
    Vec3 offset = star->GetNode()->Position() - crate->GetNode()->Position();
    // Moving the crate by hand shows that the star follows as its child, not because physics
    // pushes it.
    crate->GetNode()->SetPosition({5, 1, 4});
    world.Frames(2);
    EXPECT_TRUE(Near(star->GetNode()->Position() - crate->GetNode()->Position(), offset));
}

TEST(ShurikenTest, AnEnemyItStrikesBreaksAndTakesTheStuckStarWithIt) {
    Blades world;
    kuji::Enemy* enemy = BodyKit::SolidEnemy({0, 1, 4});
    kuji::Shuriken* star = world.Star({0, 1, 0});
    engine::Ref<engine::Node> starNode = star->GetNode();
    engine::Ref<engine::Node> enemyNode = enemy->GetNode();
    // The node is tested first because star is a raw pointer: once the node has been destroyed
    // along with the enemy, reading star->hit would not be valid.
    ASSERT_GT(world.TimeWhen([&] { return !starNode || star->hit; }, 2.0f), 0.0);
    world.Frames(1);
    EXPECT_FALSE(enemyNode) << "the enemy is not broken";
    EXPECT_FALSE(starNode) << "the star did not stick to the enemy";
    EXPECT_EQ(world.Count("ShurikenImpact"), 1);
}

TEST(ShurikenTest, AStarThatHitsAnotherStarNeitherSticksNorRings) {
    Blades world;
    kuji::Shuriken* stuck = world.Star({0, 1, 3}, 0.0f);
    // Marks this star as already stuck, without a throw of its own.
    stuck->hit = true;
    world.Frames(1);
    stuck->rb->SetKinematic(true);
    kuji::Shuriken* star = world.Star({0, 1, 0});
    world.RunFor(1.0f);
    EXPECT_FALSE(star->hit);
    EXPECT_EQ(star->GetNode()->Parent(), nullptr);
    EXPECT_FALSE(star->rb->IsKinematic());
    // It flew along +Z, so a negative Z speed proves that the two did touch and that the star was
    // not merely a miss.
    EXPECT_LT(star->rb->Velocity().z, 0.0f) << "it should have bounced off the other star";
    EXPECT_EQ(world.Count("ShurikenImpact"), 0);
}

// Adds a kunai spawner 4 units up, turned to face +X, with a knife that serves as its prefab. The
// prefab is detached from the scene and without gravity, so thrown knives fly straight.
class KunaiRain : public Blades {
public:
    KunaiRain() {
        knife_ = engine::Node::CreateDetached("Knife");
        auto* body = knife_->AddComponent<engine::Rigidbody>();
        body->SetUseGravity(false);
        knife_->AddComponent<kuji::Kunai>();
        engine::Node* node = BodyKit::Create("KunaiRain", {0, 4, 0});
        node->SetEulerAngles({0, 90, 0});
        spawner = node->AddComponent<kuji::KunaiSpawner>();
        // The spawner gets a raw pointer; knife_ owns the prefab and has to live as long as knives
        // are being thrown.
        spawner->pfKunai = knife_.get();
    }
    int Knives() const { return static_cast<int>(Spawned("Knife").size()); }

    kuji::KunaiSpawner* spawner = nullptr;

private:
    std::unique_ptr<engine::Node> knife_;
};

TEST(KunaiSpawnerTest, ThrowsAtOnceThenEveryIntervalForItsDurationAndEachKnifeLastsThreeSeconds) {
    KunaiRain world;
    world.Frames(1);
    ASSERT_EQ(world.Knives(), 1) << "the first knife is thrown at once";
    engine::Ref<engine::Node> first = world.Spawned("Knife").front();
    EXPECT_EQ(world.Count("Shurikens"), 1);  // the rain's cue
    // Within the radius around the spawner, along its own axes, with its rotation.
    EXPECT_LE(glm::length(first->Position() - Vec3{0, 4, 0}), 3.0f * std::sqrt(3.0f) + 1e-3f);
    // The spawner is turned 90 degrees about Y, so a knife with its rotation points along +X, and
    // the speed of 50 below lies on the same axis.
    EXPECT_TRUE(Near(first->Forward(), {1, 0, 0}));
    world.Frames(2);
    EXPECT_TRUE(Near(first->GetComponent<engine::Rigidbody>()->Velocity(), {50, 0, 0}));

    int most = 0;
    double lastThrow = 0.0;
    double start = world.Now();
    while (world.Now() - start < 2.9) {
        // No knife has reached the end of its three seconds inside this loop, so a higher count
        // after a frame always means a new throw.
        int before = world.Knives();
        world.Frames(1);
        if (world.Knives() > before) lastThrow = world.Now() - start;
        most = std::max(most, world.Knives());
    }
    // About 30 knives in three seconds is one roughly every tenth of a second.
    EXPECT_NEAR(most, 30, 1);
    EXPECT_TRUE(first) << "a knife lives three seconds";
    // Carries the first knife past its three seconds.
    world.RunFor(0.2f);
    EXPECT_FALSE(first);
    int left = world.Knives();
    world.RunFor(1.0f);
    // With the rain over, old knives run out and none replace them, so the count can only fall.
    EXPECT_LT(world.Knives(), left) << "no knife is thrown after the rain's duration";
    EXPECT_NEAR(lastThrow, 2.9, 0.12);
    // Now about 6.6 s after the start, past the last throw near 3 s plus a knife's three seconds.
    world.RunFor(2.5f);
    EXPECT_EQ(world.Knives(), 0);
}

TEST(KunaiTest, PinnedToABodyItFallsFreeTheFrameAfterTheBodyIsGone) {
    Blades world;
    engine::Rigidbody* fragment = BodyKit::Box("Fragment", {0, 1, 3}, false, 20.0f);
    engine::Rigidbody* knife = BodyKit::Ball("Kunai", {0, 1, 0}, 0.1f);
    auto* kunai = knife->GetNode()->AddComponent<kuji::Kunai>();
    knife->SetVelocity({0, 0, 10});
    ASSERT_GT(world.TimeWhen([&] { return kunai->_joint.Get() != nullptr; }, 2.0f), 0.0);
    EXPECT_EQ(kunai->_joint->connectedBody.Get(), fragment);
    EXPECT_EQ(world.Count("ShurikenImpact"), 0) << "a pinned knife makes no impact sound";
    // Gravity is off while the knife flies and on from here, so without the joint it would drop.
    knife->SetUseGravity(true);
    world.RunFor(0.3f);
    EXPECT_GT(knife->GetNode()->Position().y, 0.8f) << "the joint holds the knife up";

    engine::Destroy(fragment->GetNode());
    world.Frames(1);  // the fragment goes at the end of this frame
    // The knife notices the loss in the frame after the fragment has gone and lets go of its joint
    // then.
    world.Frames(1);
    EXPECT_EQ(kunai->_joint.Get(), nullptr);
    world.Frames(2);
    // The joint component itself must also leave the node, not just the kunai's reference to it.
    EXPECT_EQ(knife->GetNode()->GetComponent<engine::FixedJoint>(), nullptr);
    float height = knife->GetNode()->Position().y;
    world.RunFor(0.3f);
    EXPECT_LT(knife->GetNode()->Position().y, height - 0.2f) << "it should fall once free";
}

TEST(KunaiTest, OnStillGroundItRingsAndStaysPlanted) {
    Blades world;
    BodyKit::Ground(0.0f, "Default");
    engine::Rigidbody* knife = BodyKit::Ball("Kunai", {0, 2, 0}, 0.1f);
    knife->GetNode()->AddComponent<kuji::Kunai>();
    knife->SetUseGravity(true);
    // Becoming kinematic is the sign that the knife is planted. On the ground it also rings once,
    // whereas a knife pinned to a loose body stays silent.
    ASSERT_GT(world.TimeWhen([&] { return knife->IsKinematic(); }, 2.0f), 0.0);
    EXPECT_EQ(world.Count("ShurikenImpact"), 1);
    Vec3 planted = knife->GetNode()->Position();
    world.RunFor(0.5f);
    EXPECT_TRUE(Near(knife->GetNode()->Position(), planted));
}

TEST(SwordTest, TremblesForASecondFallsPinsIntoTheGroundAndShrinksAwayFiveSecondsLater) {
    Blades world;
    BodyKit::Ground(0.0f, "Default");
    engine::Rigidbody* blade = BodyKit::Box("Sword", {0, 10, 0}, false, 5.0f, {0.4f, 4.0f, 0.3f});
    blade->GetNode()->AddComponent<kuji::Sword>();
    engine::Ref<engine::Node> sword = blade->GetNode();
    world.RunFor(0.5f);
    EXPECT_NEAR(sword->Position().y, 10.0f, 1e-3f) << "it hangs still while it trembles";
    EXPECT_FALSE(blade->UseGravity());
    double fell = world.TimeWhen([&] { return blade->UseGravity(); }, 1.0f);
    // The world's clock starts at 0, so fell is the time since the sword appeared: half a second
    // already run plus half a second more.
    EXPECT_NEAR(fell - 0.5, 0.5, 0.05);
    world.Frames(2);
    // Two frames of gravity alone would not give such a speed, so the sword is also driven
    // downwards.
    EXPECT_LT(blade->Velocity().y, -24.0f);

    ASSERT_GT(world.TimeWhen([&] { return blade->IsKinematic(); }, 2.0f), 0.0);
    EXPECT_EQ(world.Count("SwordClash"), 1);
    Vec3 planted = sword->Position();
    world.RunFor(1.0f);
    EXPECT_TRUE(Near(sword->Position(), planted));

    double gone = world.TimeWhen([&] { return !sword; }, 10.0f);
    // Both parts are counted from the start of the fall: five seconds until it shrinks and two
    // more until it is gone.
    EXPECT_NEAR(gone - fell, 5.0 + 2.0, 0.1) << "falls at 1 s, shrinks from 6 s, gone at 8 s";
}

TEST(SwordTest, CarriedAlongByTheBodyItHits) {
    Blades world;
    engine::Rigidbody* crate = BodyKit::Box("Crate", {0, 1, 0}, false, 50.0f, {3, 1, 3});
    engine::Rigidbody* blade = BodyKit::Box("Sword", {0, 5, 0}, false, 5.0f, {0.4f, 2.0f, 0.3f});
    blade->GetNode()->AddComponent<kuji::Sword>();
    // One second of trembling plus 0.3 s for the drop onto the crate.
    world.RunFor(1.3f);
    auto* joint = blade->GetNode()->GetComponent<engine::FixedJoint>();
    ASSERT_NE(joint, nullptr);
    EXPECT_EQ(joint->connectedBody.Get(), crate);
    // On a loose body the sword hangs on a joint and stays under physics, so it can move with the
    // crate; on the ground it turns kinematic and clashes.
    EXPECT_FALSE(blade->IsKinematic());
    EXPECT_EQ(world.Count("SwordClash"), 0);
}

}  // namespace
