// Change tracking: what a setter, a watched node or content changes reaches the simulation at the
// next step, and what did not change is not synced again.
#include "PhysicsKit.h"
#include "engine/core/Serialization.h"
#include "engine/physics/internal/BulletScene.h"

namespace physics_test {
namespace {

using PhysicsTrackingTest = PhysicsTest;

// Negative because a real hit distance never is, so a miss can go through the same EXPECT_NEAR as
// a hit.
constexpr float kMiss = -1.0f;

// Distance of the first hit straight down from (x, 10, 0), or kMiss.
struct Probe {
    float x = 0.0f;
    bool includeTriggers = true;
    uint32_t layerMask = engine::Layers::kAll;
};

// One change to the wall and what a downward ray must find a step later. Rays start at y = 10, so
// the distance is 10 minus the height of the surface hit: a top at y = 3 gives 7.
struct WallCase {
    const char* name;
    // Gets all three levels, so that a case can change the collider, its node or the node's
    // parent.
    std::function<void(Node* holder, Node* wall, engine::BoxCollider* box)> change;
    Probe probe;
    float distance;
};
void PrintTo(const WallCase& c, std::ostream* out) { *out << c.name; }

class PhysicsWallChangeTest : public PhysicsTest, public ::testing::WithParamInterface<WallCase> {
protected:
    // Folds the optional hit into one number, with the probe's mask and trigger flag passed on to
    // the ray.
    float Cast(const Probe& probe) {
        auto hit = World().Raycast({probe.x, 10, 0}, {0, -1, 0}, PhysicsWorld::kInfinity, probe.layerMask,
                                   probe.includeTriggers);
        return hit ? hit->distance : kMiss;
    }
    using PhysicsWorld = engine::PhysicsWorld;
};

// A static 1 x 1 x 1 box at the origin, its top 9.5 below the probes, under an empty holder.
TEST_P(PhysicsWallChangeTest, ReachesTheSimulationAtTheNextStep) {
    Node* holder = MakeNode("holder", {0, 0, 0});
    Node* wall = MakeNode("wall", {0, 0, 0}, holder);
    engine::BoxCollider* box = AddBox(wall, {1, 1, 1});
    Steps(2);
    // Proves the box is in the simulation before the change. Without this, the cases that expect a
    // miss would also pass for a box that never got there.
    ASSERT_NEAR(Cast({}), 9.5f, 1e-3f);
    GetParam().change(holder, wall, box);
    // A single step, since a change has to arrive at the very next one and not some steps later.
    Steps(1);
    EXPECT_NEAR(Cast(GetParam().probe), GetParam().distance, 1e-3f);
}

// Expected distances follow from the box's top. Size 6 puts it at 6 / 2 = 3, so 10 - 3 = 7; centre
// 2 puts it at 2.5, so 7.5; scale 4 puts it at 2, so 8. Trigger, layer and parent changes come in
// pairs, one probe that must miss and one that must still hit at 9.5, so a box that just vanished
// would fail one of the two.
INSTANTIATE_TEST_SUITE_P(
    Changes, PhysicsWallChangeTest,
    ::testing::Values(
        WallCase{"Size", [](Node*, Node*, engine::BoxCollider* box) { box->SetSize({1, 6, 1}); }, {}, 7.0f},
        WallCase{"Center", [](Node*, Node*, engine::BoxCollider* box) { box->SetCenter({0, 2, 0}); }, {}, 7.5f},
        WallCase{"TriggerLeftOutOfSolidRays", [](Node*, Node*, engine::BoxCollider* box) { box->SetTrigger(true); },
                 {0, false}, kMiss},
        WallCase{"TriggerStillHitByTriggerRays",
                 [](Node*, Node*, engine::BoxCollider* box) { box->SetTrigger(true); }, {0, true}, 9.5f},
        WallCase{"Layer", [](Node*, Node* wall, engine::BoxCollider*) { wall->SetLayer(3); }, {0, true, 1u << 0},
                 kMiss},
        WallCase{"LayerMaskOfTheNewLayer", [](Node*, Node* wall, engine::BoxCollider*) { wall->SetLayer(3); },
                 {0, true, 1u << 3}, 9.5f},
        WallCase{"Disabled", [](Node*, Node*, engine::BoxCollider* box) { box->SetEnabled(false); }, {}, kMiss},
        WallCase{"NodeInactive", [](Node*, Node* wall, engine::BoxCollider*) { wall->SetActive(false); }, {},
                 kMiss},
        WallCase{"Scale", [](Node*, Node* wall, engine::BoxCollider*) { wall->SetLocalScale({1, 4, 1}); }, {}, 8.0f},
        WallCase{"ParentMoved", [](Node* holder, Node*, engine::BoxCollider*) { holder->SetPosition({5, 0, 0}); },
                 {5}, 9.5f},
        WallCase{"ParentMovedAwayFromTheOldPlace",
                 [](Node* holder, Node*, engine::BoxCollider*) { holder->SetPosition({5, 0, 0}); }, {0}, kMiss},
        WallCase{"OwnMoveThenParentMove",
                 [](Node* holder, Node* wall, engine::BoxCollider*) {
                     wall->SetLocalPosition({1, 0, 0});  // dirty already when the parent moves
                     // The wall ends at 2 + 1 = 3, where the probe looks. If only one of the two
                     // moves arrived, the box would be at x = 1 or x = 2 and the ray would miss
                     // it.
                     holder->SetPosition({2, 0, 0});
                 },
                 {3}, 9.5f},
        WallCase{"SameValuesAgain",
                 [](Node*, Node* wall, engine::BoxCollider* box) {
                     // Repeats the values the box was made with: the collider must stay in place
                     // and be hit as before.
                     box->SetSize({1, 1, 1});
                     box->SetCenter({0, 0, 0});
                     wall->SetLayer(0);
                 },
                 {}, 9.5f}),
    [](const auto& info) { return std::string(info.param.name); });

// One change to a falling body. The check gets both the engine's body and Bullet's, because some
// changes show in the motion and others only in a setting of the simulated body.
struct BodyCase {
    const char* name;
    std::function<void(Rigidbody* body)> change;
    // Checked after ten steps, with the height the body started from and Bullet's body.
    std::function<void(Rigidbody* body, float startY, const btRigidBody& simulated)> check;
};
void PrintTo(const BodyCase& c, std::ostream* out) { *out << c.name; }

class PhysicsBodyChangeTest : public PhysicsTest, public ::testing::WithParamInterface<BodyCase> {};

// A ball of mass 1 at rest in the air, in the world for a step before the change.
TEST_P(PhysicsBodyChangeTest, ReachesTheSimulationAtTheNextStep) {
    Node* ball = MakeNode("ball", {0, 10, 0});
    AddSphere(ball, 0.5f);
    Rigidbody* body = AddBody(ball);
    Steps(1);
    // Taken after the first step, so the fall of that step is not counted in the heights compared
    // later.
    float startY = ball->Position().y;
    GetParam().change(body);
    Steps(10);
    // Looked up after the steps and tested for null, since the check receives it as a reference.
    const btRigidBody* simulated = World().Internals().BodyOf(body);
    ASSERT_NE(simulated, nullptr);
    GetParam().check(body, startY, *simulated);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, PhysicsBodyChangeTest,
    ::testing::Values(
        BodyCase{"NothingChanged", [](Rigidbody*) {},
                 [](Rigidbody* body, float startY, const btRigidBody&) {
                     // The control case: it shows that the ball does fall in ten steps, without
                     // which the cases that expect it to stay up would prove nothing.
                     EXPECT_LT(body->Position().y, startY - 0.1f) << "it falls";
                 }},
        BodyCase{"Kinematic", [](Rigidbody* body) { body->SetKinematic(true); },
                 [](Rigidbody* body, float startY, const btRigidBody& simulated) {
                     // Exact equality on purpose: a kinematic body is not moved by the simulation,
                     // so not even the speed from the step before may show.
                     EXPECT_EQ(body->Position().y, startY);
                     EXPECT_TRUE(simulated.isKinematicObject());
                 }},
        BodyCase{"NoGravity", [](Rigidbody* body) { body->SetUseGravity(false); },
                 [](Rigidbody* body, float startY, const btRigidBody&) {
                     // Switching gravity off does not take away the speed already gained, so a
                     // small drift below the start is allowed.
                     EXPECT_GT(body->Position().y, startY - 0.05f) << "only the step's fall before";
                 }},
        BodyCase{"FrozenHeight",
                 [](Rigidbody* body) { body->SetConstraints(engine::RigidbodyConstraints::FreezePositionY); },
                 [](Rigidbody* body, float startY, const btRigidBody&) {
                     // Tighter than the case without gravity: a frozen axis must also hold back
                     // the speed left over from the first step.
                     EXPECT_NEAR(body->Position().y, startY, 1e-4f);
                 }},
        BodyCase{"Mass", [](Rigidbody* body) { body->SetMass(4); },
                 [](Rigidbody*, float, const btRigidBody& simulated) {
                     // Bullet keeps the inverse mass, so mass 4 reads back as 1 / 4 = 0.25.
                     EXPECT_FLOAT_EQ(simulated.getInvMass(), 0.25f);
                 }},
        BodyCase{"Drag", [](Rigidbody* body) { body->SetDrag(5); },
                 [](Rigidbody*, float, const btRigidBody& simulated) {
                     // Only tells that some damping arrived; how a drag of 5 is turned into
                     // Bullet's value is not fixed here.
                     EXPECT_GT(simulated.getLinearDamping(), 0.0f);
                 }},
        BodyCase{"Continuous",
                 [](Rigidbody* body) { body->SetCollisionDetection(engine::CollisionDetectionMode::Continuous); },
                 [](Rigidbody*, float, const btRigidBody& simulated) {
                     // In Bullet a motion threshold of zero means continuous detection is off for
                     // the body, so any positive value shows it was switched on.
                     EXPECT_GT(simulated.getCcdMotionThreshold(), 0.0f);
                 }},
        BodyCase{"Velocity", [](Rigidbody* body) { body->SetVelocity({0, 20, 0}); },
                 [](Rigidbody* body, float startY, const btRigidBody&) {
                     // Gravity still acts, so the margin is well below what a speed of 20 would
                     // give without it.
                     EXPECT_GT(body->Position().y, startY + 2.0f);
                 }}),
    [](const auto& info) { return std::string(info.param.name); });

// Counts syncs instead of looking at poses: a change must cost as many syncs as there are
// colliders or bodies it touches, and a step without changes must cost none.
TEST_F(PhysicsTrackingTest, UnchangedCollidersAreNotSyncedAgain) {
    Node* block = MakeNode("block", {0, 0, 0});
    std::vector<engine::BoxCollider*> boxes;
    for (int i = 0; i < 100; ++i) {
        // A grid of ten by ten, 2 apart: i % 10 gives x and i / 10 gives z, so box 50 stands at
        // (0, 0, 10). The first ten, the row at z = 0, hang under the block and move with it.
        Node* node = MakeNode("box" + std::to_string(i), {float(i % 10) * 2, 0, float(i / 10) * 2},
                              i < 10 ? block : nullptr);
        boxes.push_back(AddBox(node, {1, 1, 1}));
    }
    Node* post = MakeNode("post", {-5, 0, 0});
    AddBox(post, {1, 1, 1});
    // Kinematic, so that it neither falls nor needs a sync of its own while the counts are taken.
    Rigidbody* resting = AddBody(post, 1, true);
    // Lets the first syncs of all the new colliders and the body pass before anything is counted.
    Steps(3);

    // The counters only add up over the world's life, so the difference is taken. Collider and
    // body syncs are summed, which makes an unwanted sync of either kind show in the same number.
    auto syncsOverSteps = [this](int steps) {
        uint64_t before = World().ColliderSyncCount() + World().BodySyncCount();
        Steps(steps);
        return World().ColliderSyncCount() + World().BodySyncCount() - before;
    };
    EXPECT_EQ(syncsOverSteps(10), 0u) << "nothing changed";
    boxes[50]->SetSize({2, 2, 2});
    EXPECT_EQ(syncsOverSteps(1), 1u);
    // Box 50 already has this size and box 51 was never a trigger, so neither call may mark
    // anything as changed.
    boxes[50]->SetSize({2, 2, 2});
    boxes[51]->SetTrigger(false);
    EXPECT_EQ(syncsOverSteps(1), 0u) << "values that did not change";
    // A node move and a collider change reach the same collider by two ways, yet must be merged
    // into one sync at the step.
    boxes[60]->GetNode()->SetPosition({0, 5, 0});
    boxes[60]->SetCenter({0, 1, 0});
    EXPECT_EQ(syncsOverSteps(1), 1u) << "one collider changed twice";
    // The block has no collider of its own, so the count is exactly that of its children.
    block->SetPosition({0, 3, 0});
    EXPECT_EQ(syncsOverSteps(1), 10u) << "the ten boxes under the block";
    resting->SetMass(3);
    EXPECT_EQ(syncsOverSteps(1), 1u) << "the body alone, not its collider";
    EXPECT_EQ(syncsOverSteps(10), 0u) << "a kinematic body that is not moved";
}

// Moves the wall by turns through its own node and through its parent, with one step after each
// move. A watch that is not armed again after a step would lose the second or a later move.
TEST_F(PhysicsTrackingTest, EveryMoveOfANodeReachesTheSimulation) {
    // A watched node calls once when it turns dirty: each later move must call again.
    Node* holder = MakeNode("holder", {0, 0, 0});
    Node* wall = MakeNode("wall", {0, 0, 0}, holder);
    AddBox(wall, {1, 1, 1});
    Steps(1);
    for (int i = 1; i <= 5; ++i) {
        // Either way the wall ends at x = 3i. For i = 1 its local x becomes 3; for i = 2 the
        // holder goes to 6 - 3 = 3, so the wall stands at 3 + 3 = 6.
        if (i % 2)
            wall->SetLocalPosition({float(i) * 3 - holder->Position().x, 0, 0});
        else
            holder->SetPosition({float(i) * 3 - wall->LocalPosition().x, 0, 0});
        // Reading the world pose before the step must not hide the move from the simulation.
        if (i == 3) (void)wall->Position();  // someone else reading the pose in between
        Steps(1);
        // Places are 3 apart and the box is 1 wide, so a box left at the previous place cannot be
        // hit here.
        auto hit = World().Raycast({float(i) * 3, 10, 0}, {0, -1, 0});
        ASSERT_TRUE(hit) << "move " << i;
        EXPECT_EQ(hit->collider->GetNode(), wall);
    }
    holder->SetPosition({0, 0, 0});
    wall->SetLocalPosition({0, 0, 0});
    // No step runs here: the wall was last synced at x = 15, so the ray at x = 0 can hit only if
    // this call carried both moves over.
    World().SyncTransforms();
    EXPECT_TRUE(World().Raycast({0, 10, 0}, {0, -1, 0})) << "queries after SyncTransforms see the move";
}

TEST_F(PhysicsTrackingTest, ATeleportRightAfterTheWriteBackIsTaken) {
    // The body's node was written by the world after the step and read by nobody since.
    Ground();
    Node* ball = MakeNode("ball", {0, 5, 0});
    AddSphere(ball, 0.5f);
    AddBody(ball);
    // Two rounds to opposite sides, so that the second teleport comes after the simulation has
    // moved on from the first.
    for (float x : {4.0f, -4.0f}) {
        Steps(3);
        // Nothing reads the node between the steps and this write, which is the case where a
        // change could go unnoticed.
        ball->SetPosition({x, 8, 0});
        Steps(1);
        EXPECT_NEAR(ball->Position().x, x, 1e-4f);
        // One step of falling from 8 stays above 7.5. A lower value would mean the body's old pose
        // was written over the new one.
        EXPECT_GT(ball->Position().y, 7.5f);
        auto hit = World().Raycast({x, 20, 0}, {0, -1, 0});
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->collider->GetNode(), ball) << "its collider went along";
    }
    Steps(200);  // at rest, asleep, no longer written back
    // The ball was last put at x = -4, so reaching x = 2 shows that a sleeping body takes a new
    // pose as well.
    ball->SetPosition({2, 6, 0});
    Steps(1);
    EXPECT_NEAR(ball->Position().x, 2.0f, 1e-4f);
    EXPECT_GT(ball->Position().y, 5.5f);
}

// The setters run while the collider and the body are disabled, so their values have to be picked
// up when the two come back.
TEST_F(PhysicsTrackingTest, ChangesWhileOutOfTheWorldAreTakenOnReturn) {
    Ground();
    Node* wall = MakeNode("wall", {0, 0, 0});
    engine::BoxCollider* box = AddBox(wall, {1, 1, 1});
    Node* ball = MakeNode("ball", {5, 3, 0});
    AddSphere(ball, 0.5f);
    Rigidbody* body = AddBody(ball);
    Steps(1);

    box->SetEnabled(false);
    box->SetSize({1, 6, 1});
    wall->SetPosition({2, 0, 0});
    body->SetEnabled(false);
    body->SetKinematic(true);
    Steps(2);
    // The ray ends at y = 1: it would meet the taller box, whose top is at y = 3, but leaves out
    // what lies below it.
    EXPECT_FALSE(World().Raycast({2, 10, 0}, {0, -1, 0}, 9.0f));
    box->SetEnabled(true);
    body->SetEnabled(true);
    // Long enough for a body that came back dynamic to fall far past the 0.1 allowed below.
    Steps(30);
    auto hit = World().Raycast({2, 10, 0}, {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 7.0f, 1e-3f) << "the size and place set while disabled";
    EXPECT_NEAR(ball->Position().y, 3.0f, 0.1f) << "kinematic since it came back";

    wall->SetActive(false);
    // Set while the node is inactive, whereas the move below comes after it is active again, so
    // both the catching up and the renewed watch are tested.
    box->SetCenter({0, 1, 0});
    wall->SetActive(true);
    wall->SetPosition({4, 0, 0});
    Steps(1);
    hit = World().Raycast({4, 10, 0}, {0, -1, 0});
    ASSERT_TRUE(hit);
    // The box is still 6 high and now centred at y = 1, so its top is at 1 + 3 = 4 and the
    // distance is 10 - 4 = 6.
    EXPECT_NEAR(hit->distance, 6.0f, 1e-3f) << "still watched after coming back";
}

// Fields are written through the type registry instead of called setters; such writes must mark
// the component as changed too.
TEST_F(PhysicsTrackingTest, ContentAndAnimationWritesReachTheSimulation) {
    Node* zone = MakeNode("zone", {0, 0, 0});
    engine::SphereCollider* sphere = AddSphere(zone, 0.5f);
    Node* ball = MakeNode("ball", {0, 20, 0});
    AddSphere(ball, 0.5f);
    Rigidbody* body = AddBody(ball);
    Steps(1);

    engine::LoadContext context;
    context.file = "content/Test.json";
    engine::TypeRegistry::Find("SphereCollider")
        ->ReadFields(*sphere, engine::Json::parse(R"({"radius": 2, "center": [0, 1, 0]})"), context, "/fields",
                     false);
    engine::TypeRegistry::Find("Rigidbody")
        ->ReadFields(*body, engine::Json::parse(R"({"isKinematic": true})"), context, "/fields", false);
    ASSERT_TRUE(context.errors.empty());
    // Read after the body turned kinematic and before the next step, so the height can be compared
    // exactly later.
    float y = ball->Position().y;
    Steps(1);
    // The ball is near y = 20, above the start of the ray, so only the zone's sphere can be hit.
    auto hit = World().Raycast({0, 10, 0}, {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 7.0f, 1e-3f) << "radius 2 around (0, 1, 0)";
    Steps(5);
    EXPECT_EQ(ball->Position().y, y) << "kinematic from content";

    const engine::FieldInfo* radius = engine::TypeRegistry::Find("SphereCollider")->FindField("radius");
    ASSERT_TRUE(radius && radius->write);
    const float written[] = {4.0f};
    // Writes straight through the field's function from an array of floats. The centre stays at y
    // = 1, so radius 4 puts the top at 5 and the distance is 10 - 5 = 5.
    radius->write(*sphere, written);  // what an animation track does
    Steps(1);
    hit = World().Raycast({0, 10, 0}, {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 5.0f, 1e-3f);
}

TEST_F(PhysicsTrackingTest, BodyTriggersFollowTheirBodyAndTheirOwnMoves) {
    // Triggers riding on a body are placed from the body's pose and their offset.
    Node* mover = MakeNode("mover", {0, 0, 0});
    Rigidbody* body = AddBody(mover, 1, true);
    Node* sensor = MakeNode("sensor", {0, 0, 0}, mover);
    AddSphere(sensor, 0.5f, true);
    AddLog(sensor, "sensor");
    Node* target = MakeNode("target", {6, 0, 0});
    AddSphere(target, 0.5f);
    AddBody(target, 1, true);
    Steps(2);
    // Brings the sensor to x = 3 along with its body. The target is at 6 and both radii are 0.5,
    // so a gap of 2 remains and nothing may be logged.
    body->MovePosition({3, 0, 0});
    Steps(2);
    EXPECT_TRUE(journal.empty());
    // The offset of 3 adds to the body's 3 and puts the sensor on the target at 6. Had either part
    // been lost, it would be at x = 3 and no enter event would come.
    sensor->SetLocalPosition({3, 0, 0});
    Steps(1);
    EXPECT_EQ(journal, (Journal{"sensor.TriggerEnter(target)"}));
}

}  // namespace
}  // namespace physics_test
