// Forces, explosions, moves, gravity, drag and constraints of rigid bodies.
#include "PhysicsKit.h"

namespace physics_test {
namespace {

using PhysicsRigidbodyTest = PhysicsTest;

struct ForceCase {
    const char* name;
    engine::ForceMode mode;
    float expectedDeltaV;  // for F = 10 on a mass of 2, over one 0.02 s step
};
void PrintTo(const ForceCase& c, std::ostream* out) { *out << c.name; }

class PhysicsForceModeTest : public PhysicsTest, public ::testing::WithParamInterface<ForceCase> {};

// Gravity is off, so the force is the only thing that can change the velocity. The motion along z
// shows that a force along x leaves the other axes alone.
TEST_P(PhysicsForceModeTest, OneCallChangesVelocityOnceByItsRule) {
    Node* node = MakeNode("box", {0, 5, 0});
    AddBox(node, {1, 1, 1});
    Rigidbody* body = AddBody(node, 2.0f, false, false);
    body->SetVelocity({0, 0, 1});
    Steps(1);
    body->AddForce({10, 0, 0}, GetParam().mode);
    // AddForce only stores its effect; the velocity is unchanged until a step consumes it.
    EXPECT_FLOAT_EQ(body->Velocity().x, 0.0f) << "takes effect at the next step";
    Steps(1);
    EXPECT_NEAR(body->Velocity().x, GetParam().expectedDeltaV, 1e-4f);
    EXPECT_NEAR(body->Velocity().z, 1.0f, 1e-5f);
    // Three more steps without a call: a stored force that was not cleared after its step would
    // keep adding speed here.
    Steps(3);
    EXPECT_NEAR(body->Velocity().x, GetParam().expectedDeltaV, 1e-4f) << "applied once";
}

// Force and Acceleration are scaled by the step of 0.02 s, while Force and Impulse are divided by
// the mass of 2. That gives 0.1, 0.2, 5 and 10 for the same input of 10.
INSTANTIATE_TEST_SUITE_P(Modes, PhysicsForceModeTest,
                         ::testing::Values(ForceCase{"Force", engine::ForceMode::Force, 10 * 0.02f / 2},
                                           ForceCase{"Acceleration", engine::ForceMode::Acceleration, 10 * 0.02f},
                                           ForceCase{"Impulse", engine::ForceMode::Impulse, 10.0f / 2},
                                           ForceCase{"VelocityChange", engine::ForceMode::VelocityChange, 10.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

struct TorqueCase {
    const char* name;
    engine::ForceMode mode;
    float expectedDeltaOmega;  // torque 1 about y on a solid sphere of mass 2, radius 0.5 (I = 0.2)
};
void PrintTo(const TorqueCase& c, std::ostream* out) { *out << c.name; }

class PhysicsTorqueModeTest : public PhysicsTest, public ::testing::WithParamInterface<TorqueCase> {};

TEST_P(PhysicsTorqueModeTest, OneCallChangesSpinByItsRule) {
    Node* node = MakeNode("ball", {0, 5, 0});
    AddSphere(node, 0.5f);
    Rigidbody* body = AddBody(node, 2.0f, false, false);
    // Angular drag would take a little off the spin within the measured step.
    body->SetAngularDrag(0.0f);
    Steps(1);
    // Written to the node after the last step, so the torque must be turned by the node's current
    // rotation and not by the one the previous step ended with.
    node->SetRotation(engine::math::Euler(0, 90, 0));  // relative torque about local z is world x
    body->AddRelativeTorque({0, 0, 1}, GetParam().mode);
    Steps(1);
    EXPECT_NEAR(body->AngularVelocity().x, GetParam().expectedDeltaOmega, 1e-3f);
    // A torque wrongly taken as a world vector would show up here, about z, instead of about x.
    EXPECT_NEAR(body->AngularVelocity().z, 0.0f, 1e-5f);
}

// Same pattern as for forces, with the inertia of 0.2 in place of the mass: 0.1, 0.02, 5 and 1 for
// a torque of 1.
INSTANTIATE_TEST_SUITE_P(Modes, PhysicsTorqueModeTest,
                         ::testing::Values(TorqueCase{"Force", engine::ForceMode::Force, 0.02f / 0.2f},
                                           TorqueCase{"Acceleration", engine::ForceMode::Acceleration, 0.02f},
                                           TorqueCase{"Impulse", engine::ForceMode::Impulse, 1.0f / 0.2f},
                                           TorqueCase{"VelocityChange", engine::ForceMode::VelocityChange, 1.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsRigidbodyTest, ExplosionPushesAwayLessWithDistanceNothingOutside) {
    const Vec3 centre{0, 10, 0};
    const float distances[] = {1.0f, 2.5f, 4.0f, 6.0f};
    // Each body has its own direction from the centre, so the spheres do not touch and only the
    // explosion moves them.
    const Vec3 directions[] = {{1, 0, 0}, {0, 0, 1}, {-1, 0, 0}, {0, 0, -1}};
    Rigidbody* bodies[4];
    for (int i = 0; i < 4; ++i) {
        Node* node = MakeNode("b" + std::to_string(i), centre + directions[i] * distances[i]);
        AddSphere(node, 0.25f);
        bodies[i] = AddBody(node, 1.0f, false, false);
    }
    Steps(1);
    // The push falls off linearly to zero at radius 5, and with mass 1 the impulse equals the
    // speed: 40 at distance 1, 25 at 2.5 and 10 at 4. Distance counts to the body's centre;
    // measured to the sphere's surface, the first would give 42.5.
    for (Rigidbody* body : bodies) body->AddExplosionForce(50.0f, centre, 5.0f, 0.0f, engine::ForceMode::Impulse);
    Steps(1);
    // Starts far above any expected speed, so the first body passes the comparison and later ones
    // must be slower than the one before.
    float previous = 1e9f;
    for (int i = 0; i < 3; ++i) {
        Vec3 v = bodies[i]->Velocity();
        EXPECT_NEAR(glm::length(v), 50.0f * (1.0f - distances[i] / 5.0f), 1e-3f) << i;
        EXPECT_GT(glm::dot(glm::normalize(v), directions[i]), 0.999f) << "away from the centre";
        EXPECT_LT(glm::length(v), previous);
        previous = glm::length(v);
    }
    EXPECT_EQ(bodies[3]->Velocity(), Vec3(0.0f)) << "outside the radius";
}

TEST_F(PhysicsRigidbodyTest, ExplosionUpwardsModifierLifts) {
    Node* node = MakeNode("crate", {2, 0, 0});
    AddBox(node, {0.5f, 0.5f, 0.5f});
    Rigidbody* body = AddBody(node, 1.0f, false, false);
    Steps(1);
    // The modifier lowers the origin of the push by 2, to (0, -2, 0). From there the crate at (2,
    // 0, 0) lies along (2, 2, 0), so x and y each get about 7.07 of the 10.
    body->AddExplosionForce(10.0f, {0, 0, 0}, 0.0f, 2.0f, engine::ForceMode::VelocityChange);
    Steps(1);
    Vec3 v = body->Velocity();
    EXPECT_NEAR(glm::length(v), 10.0f, 1e-3f) << "radius 0: full force";
    EXPECT_NEAR(v.x, v.y, 1e-3f) << "pushed from 2 below the centre: 45 degrees up";
}

TEST_F(PhysicsRigidbodyTest, GravityAndItsSwitch) {
    Node* falling = MakeNode("falling", {0, 100, 0});
    AddSphere(falling, 0.5f);
    Rigidbody* a = AddBody(falling);
    Node* floating = MakeNode("floating", {5, 100, 0});
    AddSphere(floating, 0.5f);
    Rigidbody* b = AddBody(floating, 1, false, false);
    Steps(50);  // one second
    EXPECT_NEAR(a->Velocity().y, -9.81f, 1e-3f);
    // Velocity is updated before position, so 50 steps fall about 5.0 and not the exact 4.9; the
    // tolerance covers that step error.
    EXPECT_NEAR(falling->Position().y, 100 - 0.5f * 9.81f, 0.2f);
    EXPECT_EQ(b->Velocity(), Vec3(0.0f));
    EXPECT_EQ(floating->Position().y, 100.0f);
    // The switches are swapped in flight: b must now gain one second of gravity from rest, and a
    // must keep the speed it already had.
    b->SetUseGravity(true);
    a->SetUseGravity(false);
    Steps(50);
    EXPECT_NEAR(b->Velocity().y, -9.81f, 1e-3f);
    EXPECT_NEAR(a->Velocity().y, -9.81f, 1e-3f) << "keeps its speed, gains no more";
}

TEST_F(PhysicsRigidbodyTest, ForceAgainstGravityFloatsABodyOfMassOne) {
    // What the bubble does: every physics step, minus gravity as a continuous force.
    struct Float : engine::Script {
        Rigidbody* body = nullptr;
        // A continuous force lasts one step, so it has to be added again in each FixedUpdate.
        // Gravity is an acceleration, so its negative used as a force cancels it only for a mass
        // of 1; a mass of 2 would still fall at half the rate.
        void FixedUpdate() override { body->AddForce(-World().Gravity()); }
        engine::PhysicsWorld& World() { return GetNode()->GetScene()->GetEngine()->GetSystem<engine::PhysicsWorld>(); }
    };
    Node* bubble = MakeNode("bubble", {0, 10, 0});
    AddSphere(bubble, 0.5f);
    Rigidbody* body = AddBody(bubble, 1.0f);
    bubble->AddComponent<Float>()->body = body;  // it starts before the first physics step
    body->SetVelocity({2, 0, 0});
    // Two seconds at 2 units/s give the 4 units expected along x, while y must not drift.
    Steps(100);
    EXPECT_NEAR(bubble->Position().y, 10.0f, 1e-3f);
    EXPECT_NEAR(bubble->Position().x, 4.0f, 1e-3f);
    EXPECT_NEAR(body->Velocity().x, 2.0f, 1e-4f);
}

TEST_F(PhysicsRigidbodyTest, DragSlowsByAboutDragTimesDtPerStep) {
    Node* node = MakeNode("puck", {0, 0, 0});
    AddSphere(node, 0.5f);
    Rigidbody* body = AddBody(node, 1, false, false);
    body->SetDrag(2.0f);
    body->SetVelocity({10, 0, 0});
    Steps(1);
    // The divisor form gives 10 / 1.04 = 9.615. Multiplying by 1 - 0.04 would give 9.6, which the
    // tolerance is tight enough to reject.
    EXPECT_NEAR(body->Velocity().x, 10.0f / (1.0f + 2.0f * 0.02f), 1e-3f);
}

TEST_F(PhysicsRigidbodyTest, KinematicMoveSweepsAndPushesDynamicBodies) {
    Node* pusher = MakeNode("pusher", {-3, 0, 0});
    // The front face starts at -2.5 and the crate's near face is at -0.5, so the first 20 or so
    // moves cross empty space before contact.
    AddBox(pusher, {1, 2, 2});
    Rigidbody* kinematic = AddBody(pusher, 1, true);
    Node* crate = MakeNode("crate", {0, 0, 0});
    AddBox(crate, {1, 1, 1});
    Rigidbody* dynamic = AddBody(crate, 1, false, false);
    AddLog(crate, "crate");
    for (int i = 0; i < 40; ++i) {
        // The target is taken from the node each time, which relies on the step having written the
        // previous move back to it. 0.1 per 0.02 s is the 5 units/s checked below.
        kinematic->MovePosition(pusher->Position() + Vec3{0.1f, 0, 0});  // 5 units/s
        Steps(1);
    }
    EXPECT_NEAR(pusher->Position().x, 1.0f, 1e-4f);
    EXPECT_NEAR(kinematic->Velocity().x, 5.0f, 1e-3f);
    // The pusher ends at 1 with its front at 1.5, so a crate that was not passed through has its
    // centre near 2 or beyond.
    EXPECT_GT(crate->Position().x, 1.9f);  // shoved ahead
    EXPECT_GT(dynamic->Velocity().x, 4.0f);
    // At least one, not exactly one: the crate may bounce ahead and be caught again.
    EXPECT_GE(Count(journal, "crate.CollisionEnter(pusher)"), 1);
    // A frame without a new MovePosition must bring the reported velocity back to zero.
    Steps(1);
    EXPECT_EQ(kinematic->Velocity(), Vec3(0.0f)) << "no move, no velocity";

    kinematic->MoveRotation(engine::math::Euler(0, 30, 0));
    EXPECT_EQ(pusher->Rotation(), engine::math::kIdentity) << "at the next step";
    Steps(1);
    EXPECT_LT(engine::math::Angle(pusher->Rotation(), engine::math::Euler(0, 30, 0)), 0.01f);
    // The whole turn happens in one step: 30 degrees is 0.5236 rad, and over 0.02 s that is about
    // 26.2 rad/s.
    EXPECT_NEAR(kinematic->AngularVelocity().y, 30 * engine::math::kDeg2Rad / 0.02f, 0.01f);
}

// A kinematic body whose only collider is a trigger (or that has none) can touch nothing solid;
// it still moves, reports its velocities and carries its trigger.
class PhysicsKinematicWithoutSolidsTest : public PhysicsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(PhysicsKinematicWithoutSolidsTest, MovesReportsVelocityAndCarriesItsTrigger) {
    const bool withTrigger = GetParam();
    // The zone covers x from 1.5 to 2.5. The walker's first 30 moves take it from -1 to 2, where
    // it stops inside; the later 20 take it to 4, clear of the zone.
    Node* zone = MakeNode("zone", {2, 0, 0});
    AddBox(zone, {1, 1, 1}, true);
    AddLog(zone, "zone");
    Node* walker = MakeNode("walker", {-1, 0, 0});
    if (withTrigger) AddSphere(walker, 0.25f, true);
    Rigidbody* body = AddBody(walker, 1, true);
    Steps(1);
    EXPECT_EQ(body->Velocity(), Vec3(0.0f));
    for (int i = 0; i < 30; ++i) {
        body->MovePosition(walker->Position() + Vec3{0.1f, 0, 0});  // 5 units/s, through the zone
        Steps(1);
    }
    EXPECT_NEAR(walker->Position().x, 2.0f, 1e-4f);
    EXPECT_NEAR(body->Velocity().x, 5.0f, 1e-3f);
    Steps(1);
    EXPECT_EQ(body->Velocity(), Vec3(0.0f)) << "no move, no velocity";
    // Further idle frames, to show that the zero lasts and is not just the first frame after the
    // move.
    Steps(3);
    EXPECT_EQ(body->Velocity(), Vec3(0.0f)) << "still";
    body->MoveRotation(engine::math::Euler(0, 30, 0));
    Steps(1);
    EXPECT_NEAR(body->AngularVelocity().y, 30 * engine::math::kDeg2Rad / 0.02f, 0.01f);
    EXPECT_FALSE(body->IsSleeping());
    for (int i = 0; i < 20; ++i) {
        body->MovePosition(walker->Position() + Vec3{0.1f, 0, 0});
        Steps(1);
    }
    // Both colliders are triggers and still report each other. The pause inside the zone must not
    // end the contact, so there is exactly one enter and one exit; without a collider on the
    // walker there are none.
    EXPECT_EQ(Count(journal, "zone.TriggerEnter(walker)"), withTrigger ? 1 : 0);
    EXPECT_EQ(Count(journal, "zone.TriggerExit(walker)"), withTrigger ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Colliders, PhysicsKinematicWithoutSolidsTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("Trigger") : std::string("None");
                         });

TEST_F(PhysicsRigidbodyTest, KinematicBodyFollowsTransformWritesAndIgnoresForces) {
    Node* node = MakeNode("agent", {0, 0, 0});
    AddSphere(node, 0.5f);
    Rigidbody* body = AddBody(node, 1, true);
    Steps(1);
    node->SetPosition({3, 0, 0});
    // Even a mode that sets speed directly, without regard to mass, must leave a kinematic body
    // where the node was put.
    body->AddForce({100, 0, 0}, engine::ForceMode::VelocityChange);
    Steps(5);
    EXPECT_EQ(node->Position(), Vec3(3, 0, 0));
    World().SyncTransforms();
    // Cast down at the new x, so a hit shows that the collider followed the transform write.
    auto hit = World().Raycast({3, 5, 0}, {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->rigidbody, body);
}

TEST_F(PhysicsRigidbodyTest, TeleportingADynamicBodyKeepsItsVelocity) {
    Node* node = MakeNode("ball", {0, 0, 0});
    AddSphere(node, 0.5f);
    Rigidbody* body = AddBody(node, 1, false, false);
    body->SetVelocity({1, 0, 0});
    Steps(1);
    // Writing the position is a jump, not a motion. The next step adds 1 * 0.02 to reach 10.02; a
    // velocity derived from the jump of 9.98 would be 499 units/s.
    node->SetPosition({10, 0, 0});
    Steps(1);
    EXPECT_NEAR(node->Position().x, 10.02f, 1e-4f);
    EXPECT_NEAR(body->Velocity().x, 1.0f, 1e-5f);
}

struct FreezeCase {
    const char* name;
    engine::RigidbodyConstraints constraints;
    Vec3 expectedVelocity;
    Vec3 expectedSpin;
};
void PrintTo(const FreezeCase& c, std::ostream* out) { *out << c.name; }

class PhysicsFreezeTest : public PhysicsTest, public ::testing::WithParamInterface<FreezeCase> {};

TEST_P(PhysicsFreezeTest, FrozenAxesStayStill) {
    Node* node = MakeNode("box", {0, 10, 0});
    AddBox(node, {1, 1, 1});
    Rigidbody* body = AddBody(node, 1, false, false);
    body->SetAngularDrag(0);
    body->SetConstraints(GetParam().constraints);
    body->SetVelocity({1, 2, 3});
    body->SetAngularVelocity({1, 2, 3});
    // Adds the same (1, 2, 3) to the velocity already set, so free axes end at (2, 4, 6). A frozen
    // axis must lose both the velocity it had and the force it receives.
    body->AddForce({1, 2, 3}, engine::ForceMode::VelocityChange);
    Steps(1);
    Vec3 v = body->Velocity();
    Vec3 w = body->AngularVelocity();
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(v[axis], GetParam().expectedVelocity[axis], 1e-4f) << axis;
        EXPECT_NEAR(w[axis], GetParam().expectedSpin[axis], 1e-3f) << axis;
    }
}

using engine::RigidbodyConstraints;
// Constraints are flags joined with |, and position and rotation are frozen separately: PositionY
// leaves the spin whole, RotationXZ leaves the velocity whole.
INSTANTIATE_TEST_SUITE_P(
    Axes, PhysicsFreezeTest,
    ::testing::Values(FreezeCase{"None", RigidbodyConstraints::None, {2, 4, 6}, {1, 2, 3}},
                      FreezeCase{"PositionY", RigidbodyConstraints::FreezePositionY, {2, 0, 6}, {1, 2, 3}},
                      FreezeCase{"RotationXZ",
                                 RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ,
                                 {2, 4, 6}, {0, 2, 0}},
                      FreezeCase{"All", RigidbodyConstraints::FreezeAll, {0, 0, 0}, {0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsRigidbodyTest, MassChangeTakesEffectAtTheNextStep) {
    Node* node = MakeNode("box", {0, 0, 0});
    AddBox(node, {1, 1, 1});
    Rigidbody* body = AddBody(node, 1, false, false);
    Steps(1);
    body->SetMass(4.0f);
    // An impulse of 8 on the new mass of 4 gives a speed of 2; with the old mass it would give 8.
    body->AddForce({8, 0, 0}, engine::ForceMode::Impulse);  // converted with the mass at the call
    Steps(1);
    EXPECT_NEAR(body->Velocity().x, 2.0f, 1e-4f);
}

TEST_F(PhysicsRigidbodyTest, SleepAndWake) {
    Ground();
    // Half the box's height above the slab's top at y = 0, so it starts in rest contact and has no
    // fall to settle from.
    Node* node = MakeNode("box", {0, 0.5f, 0});
    AddBox(node, {1, 1, 1});
    Rigidbody* body = AddBody(node);
    Steps(5);
    body->Sleep();
    EXPECT_TRUE(body->IsSleeping());
    body->WakeUp();
    EXPECT_FALSE(body->IsSleeping());
    Steps(200);
    EXPECT_TRUE(body->IsSleeping()) << "a body at rest falls asleep by itself";
    // A force must wake a sleeping body by itself, with no WakeUp call before it.
    body->AddForce({0, 5, 0}, engine::ForceMode::VelocityChange);
    Steps(1);
    EXPECT_FALSE(body->IsSleeping());
    // One step of gravity takes about 0.2 off the speed of 5, and the remaining 4.8 lifts the box
    // by 0.096 to about 0.596.
    EXPECT_GT(node->Position().y, 0.55f);
}

// Thrown pieces live two seconds: one at rest sleeps after half a second of it, so pieces on
// the floor stop costing contacts; one still rolling stays awake.
TEST_F(PhysicsRigidbodyTest, BodiesAtRestSleepAfterHalfASecond) {
    Ground();
    Node* resting = MakeNode("resting", {0, 0.5f, 0});
    AddBox(resting, {1, 1, 1});
    Rigidbody* still = AddBody(resting);
    Node* rolling = MakeNode("rolling", {5, 0.5f, 0});
    AddSphere(rolling, 0.5f);
    Rigidbody* moving = AddBody(rolling);
    Steps(1);
    // Given after the first step, this starts the ball at 1 unit/s. In the time simulated it rolls
    // less than one unit from x = 5, so it stays on the slab, whose edge is at 10.
    moving->AddForce({1.0f, 0, 0}, engine::ForceMode::VelocityChange);
    Steps(17);  // 0.36 s
    EXPECT_FALSE(still->IsSleeping()) << "not yet half a second at rest";
    // Half a second is 25 steps. The checks fall at 18 and 36 steps in total, one on each side of
    // it, with room for a few steps of settling.
    Steps(18);  // 0.72 s
    EXPECT_TRUE(still->IsSleeping());
    EXPECT_FALSE(moving->IsSleeping()) << "still rolling";
}

}  // namespace
}  // namespace physics_test
