// Run-time changes: fields, hierarchy, components and copies keep the world in step.
#include "PhysicsKit.h"
#include "engine/core/Serialization.h"

namespace physics_test {
namespace {

using PhysicsChangesTest = PhysicsTest;

// Changes physics objects between steps and checks that the simulation follows. The tests share
// one pattern: build nodes through the fixture's helpers, step until the starting state is
// established, make one change, then step again and look at the journal of contact calls, the
// positions or a raycast. The parameterised test runs several edits of a trigger through one
// scenario, with ChangeCase pairing a name with the edit. Later tests cover copying a template,
// filling fields from JSON and destroying an engine while a contact is live.
struct ChangeCase {
    const char* name;
    std::function<void(Node* zone)> change;
};
// GoogleTest finds this overload by argument type and prints the case name in place of the
// struct's raw bytes.
void PrintTo(const ChangeCase& c, std::ostream* out) { *out << c.name; }

class PhysicsFieldChangeTest : public PhysicsTest, public ::testing::WithParamInterface<ChangeCase> {};

// A trigger sphere that does not reach a kinematic ball 3 units away until a change makes it.
TEST_P(PhysicsFieldChangeTest, TakesEffectAtTheNextStep) {
    Node* zone = MakeNode("zone", {0, 0, 0});
    AddSphere(zone, 0.5f, true);
    AddLog(zone, "zone");
    Node* ball = MakeNode("ball", {3, 0, 0});
    AddSphere(ball, 0.5f);
    // The kinematic body is what lets the pair report at all, since a static trigger gets no calls
    // for a static collider.
    AddBody(ball, 1, true);
    Steps(3);
    ASSERT_TRUE(journal.empty());
    GetParam().change(zone);
    EXPECT_TRUE(journal.empty()) << "nothing before the step";
    Steps(1);
    // Comparing the whole journal also rules out a second enter or a stay within the same step.
    EXPECT_EQ(journal, (Journal{"zone.TriggerEnter(ball)"}));
}

// The ball's near side is at x = 2.5, and each edit brings the zone to it. A radius of 2.6 reaches
// past it by 0.1, a scale of 6 turns the radius 0.5 into 3, and a box 6 wide ends at x = 3.
INSTANTIATE_TEST_SUITE_P(
    Fields, PhysicsFieldChangeTest,
    ::testing::Values(
        ChangeCase{"Radius", [](Node* zone) { zone->GetComponent<engine::SphereCollider>()->SetRadius(2.6f); }},
        ChangeCase{"Center", [](Node* zone) { zone->GetComponent<engine::SphereCollider>()->SetCenter({2, 0, 0}); }},
        ChangeCase{"Scale", [](Node* zone) { zone->SetLocalScale({6, 1, 1}); }},
        ChangeCase{"Position", [](Node* zone) { zone->SetPosition({2.5f, 0, 0}); }},
        ChangeCase{"ReplacedByBox",
                   [](Node* zone) {
                       // With the sphere off, the expected enter can only come from the box.
                       zone->GetComponent<engine::SphereCollider>()->SetEnabled(false);
                       auto* box = zone->AddComponent<engine::BoxCollider>();
                       box->SetSize({6, 1, 1});
                       // A solid static box would report nothing against a kinematic ball, so the
                       // flag has to be set before the step.
                       box->SetTrigger(true);
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsChangesTest, TriggerFlagSwitchesBetweenTouchAndPassThrough) {
    Ground();
    Node* ball = MakeNode("ball", {0, 2, 0});
    auto* sphere = AddSphere(ball, 0.5f);
    AddBody(ball);
    AddLog(ball, "ball");
    Steps(60);
    ASSERT_NEAR(ball->Position().y, 0.5f, 0.05f);
    sphere->SetTrigger(true);  // what the bumped enemy does the other way round
    Steps(1);
    // The trigger enter is the last entry, so the collision exit counted below was sent before it.
    EXPECT_EQ(journal.back(), "ball.TriggerEnter(ground)");
    EXPECT_EQ(Count(journal, "ball.CollisionExit(ground)"), 1);
    // About 0.6 s of free fall covers some 1.8 units, enough to take the ball from 0.5 to below
    // -1.
    Steps(30);
    EXPECT_LT(ball->Position().y, -1.0f);
}

TEST_F(PhysicsChangesTest, RigidbodyAddedLaterTakesTheCollidersAlong) {
    Ground();
    Node* piece = MakeNode("piece", {0, 3, 0});
    AddBox(piece, {1, 1, 1});
    Node* chip = MakeNode("chip", {1, 3, 0}, piece);
    AddBox(chip, {0.5f, 0.5f, 0.5f});
    Steps(10);
    // Exact equality is intended: without a body the colliders are static and nothing may move the
    // node.
    EXPECT_EQ(piece->Position().y, 3.0f);
    AddBody(piece);
    Steps(80);
    EXPECT_NEAR(piece->Position().y, 0.5f, 0.05f);
    // The bound is looser than the parent's because the chip sits off centre, so a slight tilt of
    // the pair shifts its height more.
    EXPECT_NEAR(chip->Position().y, 0.5f, 0.3f) << "the child rides along";
}

TEST_F(PhysicsChangesTest, RemovingTheRigidbodyLeavesStaticColliders) {
    Ground();
    Node* crate = MakeNode("crate", {0, 3, 0});
    AddBox(crate, {1, 1, 1});
    Rigidbody* body = AddBody(crate);
    // Ten steps stop the crate in mid-air, at a height of about 2.8, so a body that was still
    // active would visibly keep falling.
    Steps(10);
    float stoppedAt = crate->Position().y;
    Scene().DestroyImmediate(body);
    Steps(20);
    EXPECT_EQ(crate->Position().y, stoppedAt);
    // The ray comes down from above and meets the crate before the ground, which shows that the
    // collider outlived its body; the null rigidbody shows that it no longer belongs to one.
    auto hit = World().Raycast({0, 10, 0}, {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->GetNode(), crate);
    EXPECT_EQ(hit->rigidbody, nullptr);
}

TEST_F(PhysicsChangesTest, ReparentingUnderABodyMakesAColliderPartOfIt) {
    Ground();
    Node* ball = MakeNode("ball", {0, 1, 0});
    AddSphere(ball, 0.5f);
    AddBody(ball);
    Node* shuriken = MakeNode("shuriken", {5, 3, 0});
    AddSphere(shuriken, 0.2f);
    Steps(5);
    shuriken->SetParent(ball);
    // Five steps at 5 units/s lift the pair by about 0.5, less some 0.06 for gravity, so the
    // shuriken goes from 3 to roughly 3.44, above the 3.3 checked below.
    ball->GetComponent<Rigidbody>()->SetVelocity({0, 5, 0});
    Steps(5);
    EXPECT_GT(shuriken->Position().y, 3.3f) << "carried up with the ball";
    shuriken->SetParent(nullptr);
    Steps(60);
    EXPECT_GT(shuriken->Position().y, 2.0f) << "static again where it was let go";
    EXPECT_NEAR(ball->Position().y, 0.5f, 0.05f);
}

TEST_F(PhysicsChangesTest, KinematicFlagAtRunTime) {
    Node* ball = MakeNode("ball", {0, 10, 0});
    AddSphere(ball, 0.5f);
    Rigidbody* body = AddBody(ball);
    Steps(10);
    body->SetKinematic(true);  // what fading a power does
    // Read after the switch, while the ball still had falling speed from the first ten steps; the
    // exact comparison shows that none of it carries on.
    float y = ball->Position().y;
    Steps(20);
    EXPECT_EQ(ball->Position().y, y);
    body->SetKinematic(false);
    Steps(5);
    EXPECT_LT(ball->Position().y, y);
}

TEST_F(PhysicsChangesTest, InstantiateCopiesEveryPhysicsField) {
    auto prefab = Node::CreateDetached("orb");
    auto* sphere = prefab->AddComponent<engine::SphereCollider>();
    sphere->SetRadius(1.5f);
    sphere->SetCenter({0, 1, 0});
    sphere->SetTrigger(true);
    auto* capsule = prefab->AddComponent<engine::CapsuleCollider>();
    capsule->SetHeight(5);
    capsule->SetDirection(2);
    auto* body = prefab->AddComponent<Rigidbody>();
    body->SetMass(3);
    body->SetDrag(0.5f);
    body->SetUseGravity(false);
    body->SetKinematic(true);
    body->SetConstraints(engine::RigidbodyConstraints::FreezeRotation);
    body->SetCollisionDetection(engine::CollisionDetectionMode::Continuous);

    // The template stays outside the scene, so whatever the world holds afterwards comes from the
    // copy.
    Node* copy = Scene().Instantiate(*prefab, Vec3{4, 0, 0}, engine::math::kIdentity);
    auto* s = copy->GetComponent<engine::SphereCollider>();
    EXPECT_EQ(s->Radius(), 1.5f);
    EXPECT_EQ(s->Center(), Vec3(0, 1, 0));
    EXPECT_TRUE(s->IsTrigger());
    auto* c = copy->GetComponent<engine::CapsuleCollider>();
    EXPECT_EQ(c->Height(), 5);
    EXPECT_EQ(c->Direction(), 2);
    auto* b = copy->GetComponent<Rigidbody>();
    EXPECT_EQ(b->Mass(), 3);
    EXPECT_EQ(b->Drag(), 0.5f);
    EXPECT_FALSE(b->UseGravity());
    EXPECT_TRUE(b->IsKinematic());
    EXPECT_EQ(b->Constraints(), engine::RigidbodyConstraints::FreezeRotation);
    EXPECT_EQ(b->CollisionDetection(), engine::CollisionDetectionMode::Continuous);
    Steps(1);
    // Two is the copy's sphere plus its capsule; a template that had also been registered would
    // make it four.
    EXPECT_EQ(World().ColliderCount(), 2u) << "the copy is in the world, the template is not";
    // The ray runs down at x = 4, where the copy was placed, so its shapes must stand there and
    // not at the origin.
    EXPECT_TRUE(World().Raycast({4, 5, 0}, {0, -1, 0}));
}

TEST_F(PhysicsChangesTest, ContentReadsPhysicsFieldsByName) {
    const engine::TypeInfo* type = engine::TypeRegistry::Find("Rigidbody");
    ASSERT_NE(type, nullptr);
    auto node = Node::CreateDetached("n");
    // The cast holds because the component was created from the type found under the name
    // "Rigidbody".
    Rigidbody* body = static_cast<Rigidbody*>(node->AddComponent(*type));
    engine::LoadContext context;
    context.file = "content/Test.json";
    // Fields are matched by their JSON keys and enum values by their names; problems are collected
    // in the context, which must therefore end up without errors.
    type->ReadFields(*body,
                     engine::Json::parse(R"({"mass": 2, "isKinematic": true, "constraints": "FreezePosition",
                                             "collisionDetection": "Continuous"})"),
                     context, "/components/0");
    EXPECT_TRUE(context.errors.empty());
    EXPECT_EQ(body->Mass(), 2);
    EXPECT_TRUE(body->IsKinematic());
    EXPECT_EQ(body->Constraints(), engine::RigidbodyConstraints::FreezePosition);
    for (const char* name : {"BoxCollider", "SphereCollider", "CapsuleCollider", "MeshCollider", "FixedJoint"})
        EXPECT_NE(engine::TypeRegistry::Find(name), nullptr) << name;
    EXPECT_TRUE(engine::TypeRegistry::Find("SphereCollider")->FindField("isTrigger"));
}

TEST_F(PhysicsChangesTest, TearingDownTheEngineWithContactsIsQuiet) {
    // A separate engine is used so that the test can destroy it itself and still inspect the
    // journal afterwards.
    auto owned = std::make_unique<engine::Engine>();
    Journal calls;
    {
        engine::Scene& scene = owned->GetScene();
        Node* zone = scene.CreateNode("zone");
        zone->AddComponent<engine::BoxCollider>()->SetTrigger(true);
        Node* ball = scene.CreateNode("ball");
        ball->AddComponent<engine::SphereCollider>();
        // Without gravity the ball stays inside the zone, so the contact is still live when the
        // engine goes down.
        ball->AddComponent<Rigidbody>()->SetUseGravity(false);
        auto log = std::make_unique<ContactLog>();
        log->journal = &calls;
        log->label = "ball";
        ball->AddComponent(std::move(log));
        for (int i = 0; i < 3; ++i) owned->Step(kStep);
    }
    // Proves that a contact was reported; otherwise the silence checked at the end would mean
    // nothing.
    ASSERT_FALSE(calls.empty());
    // Emptied so that anything found after the reset was sent during teardown, an exit for the
    // open contact included.
    calls.clear();
    owned.reset();
    EXPECT_TRUE(calls.empty());
}

}  // namespace
}  // namespace physics_test
