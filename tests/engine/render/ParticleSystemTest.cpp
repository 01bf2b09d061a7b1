/*
 * Steps a real engine through simulated time and checks how many particles a system holds, where
 * they are and whether it still plays. The fixture gives each test a new engine, a fixed random
 * seed and one system whose emission over time is off, so that bursts give exact counts. A system
 * plays from the moment it is added, so tests set its fields before the first step, or stop and
 * play it again. Burst timing is checked some frames before or after an event.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/math/Random.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"

namespace {

using engine::Color;
using engine::ParticleBurst;
using engine::ParticleSystem;
using engine::Vec3;
constexpr float kFrame = 1.0f / 60;

// A particle system that only bursts (no rate) and whose particles outlive the test unless set.
class ParticleTest : public ::testing::Test {
protected:
    // The log and the random generator are global, so both are set again for each test.
    void SetUp() override {
        engine::Log::SetEcho(false);
        engine::Random::Seed(7);
        node = engine.GetScene().CreateNode("Fx");
        system = Make(node);
    }

    // Looping stays at its default, on, and tests that want a single cycle turn it off. With a
    // lifetime of 100 s the count is the total emitted so far, and the 1 s duration puts cycle
    // starts at whole seconds.
    ParticleSystem* Make(engine::Node* on) {
        auto* made = on->AddComponent<ParticleSystem>();
        made->rateOverTime = 0.0f;
        made->startLifetime = 100.0f;
        made->duration = 1.0f;
        return made;
    }

    engine::Engine engine;
    engine::Node* node = nullptr;
    ParticleSystem* system = nullptr;
};

TEST_F(ParticleTest, BurstEmitsItsCountInTheFrameThatReachesItsTime) {
    system->bursts = {ParticleBurst{0.0f, 30}, ParticleBurst{0.5f, 12}};
    system->looping = false;
    engine.Step(kFrame);
    EXPECT_EQ(system->ParticleCount(), 30);
    engine.RunFor(0.45f);  // 0.467 s in
    EXPECT_EQ(system->ParticleCount(), 30);
    // Three more frames make 31, or 0.517 s, which crosses 0.5 s and gives 30 + 12 = 42.
    engine.RunFor(0.05f);
    EXPECT_EQ(system->ParticleCount(), 42);
    engine.RunFor(2.0f);
    EXPECT_EQ(system->ParticleCount(), 42);  // no second cycle
}

TEST_F(ParticleTest, BurstCyclesRepeatAtTheirInterval) {
    system->bursts = {ParticleBurst{0.1f, 5, 3, 0.2f}};  // at 0.1, 0.3 and 0.5
    system->looping = false;
    engine.RunFor(0.2f);
    EXPECT_EQ(system->ParticleCount(), 5);
    engine.RunFor(0.4f);
    EXPECT_EQ(system->ParticleCount(), 15);
}

TEST_F(ParticleTest, LoopingSystemBurstsOncePerCycle) {
    system->bursts = {ParticleBurst{0.0f, 10}};
    engine.RunFor(2.5f);
    EXPECT_EQ(system->ParticleCount(), 30);  // cycles starting at 0, 1 and 2
    EXPECT_TRUE(system->IsEmitting());
}

TEST_F(ParticleTest, TurningLoopingOffLetsTheCycleFinishThenStopsOnceParticlesDie) {
    system->bursts = {ParticleBurst{0.0f, 10}, ParticleBurst{0.86f, 1}};
    // A particle outlives the 1 s cycle, so bursts overlap: the 10 from 0 s die at 1.2 s, the 10
    // from 1.0 s at 2.2 s.
    system->startLifetime = 1.2f;
    engine.RunFor(1.5f);
    ASSERT_EQ(system->ParticleCount(), 11);  // the first 10 are gone; 1 at 0.86, 10 at 1.0
    system->looping = false;
    // At 2.1 s the 10 from 1.0 s and the 1 from 1.86 s are alive; a third cycle would make it 21.
    engine.RunFor(0.6f);
    // The second cycle still bursts at 1.86 (the one of 0.86 died); no third cycle at 2.0.
    EXPECT_EQ(system->ParticleCount(), 11);
    EXPECT_FALSE(system->IsEmitting());
    // A system that has finished emitting still plays while particles live. The last one dies at
    // 1.86 + 1.2 = 3.06 s, before the next check at 4.1 s.
    EXPECT_TRUE(system->IsPlaying());
    engine.RunFor(2.0f);
    EXPECT_EQ(system->ParticleCount(), 0);
    EXPECT_FALSE(system->IsPlaying());
    EXPECT_TRUE(system->IsStopped());
}

TEST_F(ParticleTest, EmissionOverTimeFollowsTheRate) {
    struct Case {
        float rate;
        float seconds;
        int expected;
    };
    // Fractions of a particle carry over from frame to frame: 7 a second is only about 0.12 a
    // frame, yet gives 21 in 3 s. A fraction left at the end is not emitted, so 0.5 a second gives
    // 1 in 3 s, not 1.5.
    for (Case c : {Case{10, 1, 10}, Case{10, 2.5f, 25}, Case{60, 1, 60}, Case{7, 3, 21}, Case{0.5f, 3, 1}}) {
        // Particles of the case before would still be alive and add to this count.
        system->Stop(true, engine::ParticleStopBehavior::StopEmittingAndClear);
        system->rateOverTime = c.rate;
        system->duration = 10.0f;
        system->Play();
        engine.RunFor(c.seconds);
        EXPECT_EQ(system->ParticleCount(), c.expected) << c.rate << "/s for " << c.seconds << " s";
    }
}

TEST_F(ParticleTest, ParticlesDieAtTheEndOfTheirLifetime) {
    system->rateOverTime = 10.0f;
    system->startLifetime = 0.5f;
    engine.RunFor(3.0f);
    EXPECT_NEAR(system->ParticleCount(), 5, 1);  // steady state: rate x lifetime
    for (const auto& p : system->Particles()) EXPECT_LT(p.age, p.lifetime);
}

TEST_F(ParticleTest, MaximumParticlesCapsEveryWayOfEmitting) {
    system->maxParticles = 50;
    system->rateOverTime = 1000.0f;
    system->bursts = {ParticleBurst{0.0f, 200}};
    engine.RunFor(1.0f);
    EXPECT_EQ(system->ParticleCount(), 50);
    system->Emit(10);
    EXPECT_EQ(system->ParticleCount(), 50);
    system->maxParticles = 20;  // lowering the cap drops the extra particles at the next step
    engine.Step(kFrame);
    EXPECT_EQ(system->ParticleCount(), 20);
}

TEST_F(ParticleTest, ColourOverLifetimeTintsTheStartColourByAge) {
    system->startLifetime = 2.0f;
    // Red starts at half so that the product shows: halfway the gradient is (0.5, 0, 0.5, 0.5),
    // which times this colour gives (0.25, 0, 0.5, 0.5).
    system->startColor = Color{0.5f, 1.0f, 1.0f, 1.0f};
    system->colorOverLifetime = engine::Gradient::Between(Color{1, 0, 0, 1}, Color{0, 0, 1, 0});
    system->bursts = {ParticleBurst{0.0f, 1}};
    engine.Step(kFrame);
    ASSERT_EQ(system->ParticleCount(), 1);
    const auto& particle = system->Particles().front();
    EXPECT_EQ(system->ColorOf(particle), system->startColor);  // the module is off
    system->colorOverLifetimeEnabled = true;
    engine.Step(1.0f);  // age 1 s of 2 s
    // The particle is fetched again because the long step also crosses the cycle start at 1 s and
    // bursts once more, after which the earlier reference may no longer hold.
    Color c = system->ColorOf(system->Particles().front());
    EXPECT_NEAR(c.r, 0.25f, 1e-3f);
    EXPECT_NEAR(c.g, 0.0f, 1e-3f);
    EXPECT_NEAR(c.b, 0.5f, 1e-3f);
    EXPECT_NEAR(c.a, 0.5f, 1e-3f);
}

TEST_F(ParticleTest, StopKeepsOrClearsTheParticlesAndPlayStartsAgain) {
    system->bursts = {ParticleBurst{0.0f, 8}};
    engine.Step(kFrame);
    system->Stop();
    EXPECT_FALSE(system->IsPlaying());
    EXPECT_TRUE(system->IsAlive());
    engine.RunFor(2.0f);
    EXPECT_EQ(system->ParticleCount(), 8);  // no more bursts, the old ones live on
    system->Stop(true, engine::ParticleStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(system->ParticleCount(), 0);
    system->Play();
    engine.Step(kFrame);
    EXPECT_EQ(system->ParticleCount(), 8);
}

TEST_F(ParticleTest, PlayAndStopReachChildSystemsUnlessAskedNotTo) {
    auto* child = Make(engine.GetScene().CreateNode("Sparks", node));
    child->bursts = {ParticleBurst{0.0f, 3}};
    system->Stop();
    EXPECT_FALSE(child->IsPlaying());
    // False keeps the call to this one system; without an argument it reaches the child too.
    system->Play(false);
    EXPECT_FALSE(child->IsPlaying());
    system->Play();
    EXPECT_TRUE(child->IsPlaying());
}

TEST_F(ParticleTest, PlayOnAwakeRestartsOnReactivationAndDeactivationClears) {
    system->bursts = {ParticleBurst{0.0f, 4}};
    engine.Step(kFrame);
    ASSERT_EQ(system->ParticleCount(), 4);
    node->SetActive(false);
    EXPECT_EQ(system->ParticleCount(), 0);
    node->SetActive(true);
    EXPECT_TRUE(system->IsPlaying());
    engine.Step(kFrame);
    EXPECT_EQ(system->ParticleCount(), 4);

    auto* quiet = Make(engine.GetScene().CreateNode("Quiet"));
    EXPECT_TRUE(quiet->IsPlaying());
    // Adding the component has already started it, so changing the flag is not enough and Stop is
    // needed. Reactivation must then leave it stopped.
    quiet->playOnAwake = false;
    quiet->Stop();
    quiet->GetNode()->SetActive(false);
    quiet->GetNode()->SetActive(true);
    EXPECT_FALSE(quiet->IsPlaying());
}

TEST_F(ParticleTest, SameSeedGivesTheSameParticles) {
    // Seeding comes before Play so that both runs draw the same numbers, and clearing keeps old
    // particles out of the list. Half a second stays inside one cycle, so a run sees a single
    // burst.
    auto run = [&](uint64_t seed) {
        engine::Random::Seed(seed);
        system->Stop(true, engine::ParticleStopBehavior::StopEmittingAndClear);
        system->startSpeed = engine::FloatRange(1.0f, 4.0f);
        system->bursts = {ParticleBurst{0.0f, 5}};
        system->Play();
        engine.RunFor(0.5f);
        std::vector<Vec3> positions;
        for (const auto& p : system->Particles()) positions.push_back(p.position);
        return positions;
    };
    auto first = run(11);
    EXPECT_EQ(run(11), first);
    EXPECT_NE(run(12), first);
}

TEST_F(ParticleTest, GravityModifierPullsParticlesDown) {
    system->startSpeed = 0.0f;
    system->gravityModifier = 1.0f;
    system->bursts = {ParticleBurst{0.0f, 1}};
    system->shape = engine::ParticleShape::Point;
    // This frame only creates the particle, so the run after it is a full second of fall. A second
    // burst follows at 1 s, but the front particle is still the older one.
    engine.Step(kFrame);
    engine.RunFor(1.0f);
    // Stepped integration of a 1 s fall: about 4.9 m.
    EXPECT_NEAR(system->Particles().front().position.y, -4.9f, 0.15f);
}

TEST_F(ParticleTest, WorldSpaceParticlesStayBehindWhenTheNodeMoves) {
    auto* world = Make(engine.GetScene().CreateNode("World"));
    for (ParticleSystem* s : {system, world}) {
        s->startSpeed = 0.0f;
        s->shape = engine::ParticleShape::Point;
        s->bursts = {ParticleBurst{0.0f, 1}};
    }
    world->simulationSpace = engine::ParticleSimulationSpace::World;
    world->Stop(true, engine::ParticleStopBehavior::StopEmittingAndClear);
    world->GetNode()->SetPosition({5, 0, 0});
    world->Play();
    engine.Step(kFrame);
    world->GetNode()->SetPosition({-5, 0, 0});
    node->SetPosition({3, 0, 0});
    engine.Step(kFrame);
    // A world space position is compared as it is. A local one is relative to its node, so it goes
    // through TransformPoint and has followed the node to x = 3.
    EXPECT_NEAR(glm::length(world->Particles().front().position - Vec3{5, 0, 0}), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::length(node->TransformPoint(system->Particles().front().position) - Vec3{3, 0, 0}), 0.0f, 1e-5f);
}

TEST_F(ParticleTest, ConeShapeEmitsForwardWithinItsAngle) {
    system->shapeAngle = 20.0f;
    system->shapeRadius = 0.0f;
    system->startSpeed = 1.0f;
    system->bursts = {ParticleBurst{0.0f, 200}};
    system->maxParticles = 200;
    node->SetEulerAngles({0, 90, 0});  // forward is +X
    engine.Step(kFrame);
    ASSERT_EQ(system->ParticleCount(), 200);
    for (const auto& p : system->Particles())
        EXPECT_LE(engine::math::Angle(node->TransformDirection(p.velocity), engine::Vec3{1, 0, 0}), 20.0f + 1e-3f);
}

TEST_F(ParticleTest, TimeScaleZeroFreezesTheSimulation) {
    system->rateOverTime = 30.0f;
    engine.RunFor(0.5f);
    int count = system->ParticleCount();
    engine::Time::SetTimeScale(0.0f);
    engine.RunFor(1.0f);
    EXPECT_EQ(system->ParticleCount(), count);
    // The time scale is global, so it is put back for the tests that follow.
    engine::Time::SetTimeScale(1.0f);
}

TEST_F(ParticleTest, StartDelayHoldsTheFirstCycle) {
    system->startDelay = 0.5f;
    system->bursts = {ParticleBurst{0.0f, 3}};
    // The system began playing before the delay was set, so it is restarted to take the delay up.
    system->Stop(true, engine::ParticleStopBehavior::StopEmittingAndClear);
    system->Play();
    engine.RunFor(0.45f);
    EXPECT_EQ(system->ParticleCount(), 0);
    engine.RunFor(0.1f);
    EXPECT_EQ(system->ParticleCount(), 3);
}

}  // namespace
