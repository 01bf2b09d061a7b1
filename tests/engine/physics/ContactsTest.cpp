// Trigger and collision calls: who gets them, in which order, with what, and when they stop.
#include "PhysicsKit.h"

#include <set>

#include "engine/core/Time.h"

namespace physics_test {
namespace {

using PhysicsContactsTest = PhysicsTest;

TEST_F(PhysicsContactsTest, FallingBodyGetsCollisionEnterWithContactUnderIt) {
    Node* ground = Ground();
    ContactLog* groundLog = AddLog(ground, "ground");
    Node* ball = MakeNode("ball", {1, 3, 2});
    AddSphere(ball, 0.5f);
    Rigidbody* body = AddBody(ball);
    ContactLog* ballLog = AddLog(ball, "ball");

    ASSERT_TRUE(engine.RunUntil([&] { return !ballLog->collisions.empty(); }, 2.0f, kStep));
    EXPECT_EQ(Count(journal, "ball.CollisionEnter(ground)"), 1);
    const Collision& hit = ballLog->collisions.front();
    EXPECT_EQ(hit.collider, ground->GetComponent<Collider>());
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_EQ(hit.thisCollider, ball->GetComponent<Collider>());
    ASSERT_FALSE(ballLog->contacts.front().empty());
    for (const engine::ContactPoint& point : ballLog->contacts.front()) {
        EXPECT_NEAR(point.point.x, 1.0f, 0.05f);
        EXPECT_NEAR(point.point.z, 2.0f, 0.05f);
        EXPECT_NEAR(point.point.y, 0.0f, 0.08f);  // half way into one step's penetration
        EXPECT_GT(point.normal.y, 0.99f);  // from the ground toward the ball
    }
    // The ground moved up toward the ball at the speed of a 2.5 m fall.
    EXPECT_NEAR(hit.relativeVelocity.y, std::sqrt(2 * 9.81f * 2.5f), 0.6f);

    // The other side hears the same, seen from its side.
    ASSERT_EQ(Count(journal, "ground.CollisionEnter(ball)"), 1);
    EXPECT_EQ(groundLog->collisions.front().rigidbody, body);
    EXPECT_LT(groundLog->contacts.front().front().normal.y, -0.99f);

    // Resting: stays every step, no exit, no second enter.
    journal.clear();
    Steps(50);
    EXPECT_EQ(Count(journal, "ball.CollisionStay(ground)"), 50);
    EXPECT_EQ(Count(journal, "Enter"), 0);
    EXPECT_EQ(Count(journal, "Exit"), 0);
    EXPECT_NEAR(ball->Position().y, 0.5f, 0.05f);
}

TEST_F(PhysicsContactsTest, ProjectileThroughTriggerGivesEnterStaysExitInOrder) {
    Node* zone = MakeNode("zone", {0, 0, 0});
    AddBox(zone, {2, 2, 2}, true);
    AddLog(zone, "zone");
    Node* shot = MakeNode("shot", {-4, 0, 0});
    AddSphere(shot, 0.25f);
    Rigidbody* body = AddBody(shot, 1.0f, false, false);
    body->SetVelocity({10, 0, 0});
    AddLog(shot, "shot");

    Steps(60);  // 1.2 s: through and well past
    Journal seen = Matching(journal, "zone.");
    ASSERT_GE(seen.size(), 4u);
    EXPECT_EQ(seen.front(), "zone.TriggerEnter(shot)");
    EXPECT_EQ(seen.back(), "zone.TriggerExit(shot)");
    for (size_t i = 1; i + 1 < seen.size(); ++i) EXPECT_EQ(seen[i], "zone.TriggerStay(shot)");
    // 2.5 units of overlap at 10 units/s: about 12 steps inside.
    EXPECT_NEAR(static_cast<int>(seen.size()) - 2, 12, 2);
    // The projectile hears the same, and the trigger did not slow it.
    EXPECT_EQ(Count(journal, "shot.TriggerEnter(zone)"), 1);
    EXPECT_EQ(Count(journal, "shot.TriggerExit(zone)"), 1);
    EXPECT_NEAR(body->Velocity().x, 10.0f, 1e-3f);
    EXPECT_EQ(Count(journal, "Collision"), 0);
}

// Which overlapping pairs report, by what each side is.
enum class Kind { Static, StaticTrigger, Kinematic, KinematicTrigger, Dynamic, DynamicTrigger };
struct PairCase {
    const char* name;
    Kind a, b;
    int triggerCalls;    // enters A receives
    int collisionCalls;
};
void PrintTo(const PairCase& c, std::ostream* out) { *out << c.name; }

class PhysicsPairKindsTest : public PhysicsTest, public ::testing::WithParamInterface<PairCase> {
protected:
    Node* Make(const char* name, Kind kind, float x) {
        Node* node = MakeNode(name, {x, 0, 0});
        AddLog(node, name);
        Steps(1);  // scripts hear contacts once started
        bool trigger = kind == Kind::StaticTrigger || kind == Kind::KinematicTrigger || kind == Kind::DynamicTrigger;
        AddBox(node, {1, 1, 1}, trigger);
        if (kind == Kind::Kinematic || kind == Kind::KinematicTrigger) AddBody(node, 1, true);
        if (kind == Kind::Dynamic || kind == Kind::DynamicTrigger) AddBody(node, 1, false, false);
        return node;
    }
};

TEST_P(PhysicsPairKindsTest, ReportsOnlyPairsThatCanReport) {
    const PairCase& c = GetParam();
    Make("a", c.a, 0.0f);
    Make("b", c.b, 0.5f);
    Steps(5);
    EXPECT_EQ(Count(journal, "a.TriggerEnter(b)"), c.triggerCalls);
    EXPECT_EQ(Count(journal, "a.CollisionEnter(b)"), c.collisionCalls);
    EXPECT_EQ(Count(journal, "b.TriggerEnter(a)"), c.triggerCalls);
    EXPECT_EQ(Count(journal, "b.CollisionEnter(a)"), c.collisionCalls);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, PhysicsPairKindsTest,
    ::testing::Values(PairCase{"StaticTriggerStatic", Kind::StaticTrigger, Kind::Static, 0, 0},
                      PairCase{"StaticTriggerStaticTrigger", Kind::StaticTrigger, Kind::StaticTrigger, 0, 0},
                      PairCase{"StaticStatic", Kind::Static, Kind::Static, 0, 0},
                      PairCase{"KinematicTriggerKinematic", Kind::KinematicTrigger, Kind::Kinematic, 1, 0},
                      PairCase{"KinematicTriggerKinematicTrigger", Kind::KinematicTrigger, Kind::KinematicTrigger, 1, 0},
                      PairCase{"KinematicTriggerStatic", Kind::KinematicTrigger, Kind::Static, 1, 0},
                      PairCase{"StaticTriggerKinematic", Kind::StaticTrigger, Kind::Kinematic, 1, 0},
                      PairCase{"KinematicKinematic", Kind::Kinematic, Kind::Kinematic, 0, 0},
                      PairCase{"KinematicStatic", Kind::Kinematic, Kind::Static, 0, 0},
                      PairCase{"DynamicStatic", Kind::Dynamic, Kind::Static, 0, 1},
                      PairCase{"DynamicKinematic", Kind::Dynamic, Kind::Kinematic, 0, 1},
                      PairCase{"DynamicTriggerStatic", Kind::DynamicTrigger, Kind::Static, 1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsContactsTest, CallsReachTheBodyNodeOfAChildCollider) {
    Ground();
    Node* enemy = MakeNode("enemy", {0, 2, 0});
    AddBody(enemy);
    AddLog(enemy, "enemyBody");
    Node* feet = MakeNode("feet", {0, 1.5f, 0}, enemy);
    AddBox(feet, {1, 1, 1});
    AddLog(feet, "feet");

    Steps(60);
    EXPECT_EQ(Count(journal, "enemyBody.CollisionEnter(ground)"), 1);
    EXPECT_EQ(Count(journal, "feet.CollisionEnter(ground)"), 1);
    // The child collider travelled with its body and rests on the ground.
    EXPECT_NEAR(feet->Position().y, 0.5f, 0.05f);
    EXPECT_NEAR(enemy->Position().y, 1.0f, 0.05f);
}

// Ways to take a collider out while it overlaps a trigger.
struct LeaveCase {
    const char* name;
    std::function<void(engine::Scene&, Node* shot)> leave;
};
void PrintTo(const LeaveCase& c, std::ostream* out) { *out << c.name; }

class PhysicsLeaveWhileOverlappingTest : public PhysicsTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(PhysicsLeaveWhileOverlappingTest, SendsExitOnceAndNothingAfter) {
    Node* zone = MakeNode("zone", {0, 0, 0});
    AddLog(zone, "zone");
    Node* shot = MakeNode("shot", {0, 0, 0});
    AddLog(shot, "shot");
    Steps(1);
    AddBox(zone, {4, 4, 4}, true);
    AddSphere(shot, 0.5f);
    AddBody(shot, 1, false, false);
    Steps(3);
    ASSERT_EQ(Count(journal, "zone.TriggerEnter(shot)"), 1);

    GetParam().leave(Scene(), shot);
    Steps(10);
    Journal afterwards = Matching(journal, "zone.");
    EXPECT_EQ(Count(afterwards, "TriggerExit(shot)"), 1);
    EXPECT_EQ(afterwards.back(), "zone.TriggerExit(shot)");
    EXPECT_EQ(Count(journal, "TriggerEnter"), 2);  // one each side, never again
}

INSTANTIATE_TEST_SUITE_P(
    Ways, PhysicsLeaveWhileOverlappingTest,
    ::testing::Values(
        LeaveCase{"ColliderDisabled", [](engine::Scene&, Node* shot) { shot->GetComponent<Collider>()->SetEnabled(false); }},
        LeaveCase{"NodeDeactivated", [](engine::Scene&, Node* shot) { shot->SetActive(false); }},
        LeaveCase{"ColliderDestroyed", [](engine::Scene& scene, Node* shot) { scene.Destroy(shot->GetComponent<Collider>()); }},
        LeaveCase{"NodeDestroyed", [](engine::Scene& scene, Node* shot) { scene.Destroy(shot); }},
        LeaveCase{"NodeDestroyedAtOnce", [](engine::Scene& scene, Node* shot) { scene.DestroyImmediate(shot); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsContactsTest, DisabledColliderHearsItsOwnExit) {
    Node* zone = MakeNode("zone", {0, 0, 0});
    AddBox(zone, {4, 4, 4}, true);
    Node* shot = MakeNode("shot", {0, 0, 0});
    AddLog(shot, "shot");
    Steps(1);
    auto* sphere = AddSphere(shot, 0.5f);
    AddBody(shot, 1, true);
    Steps(3);
    sphere->SetEnabled(false);
    EXPECT_EQ(journal.back(), "shot.TriggerExit(zone)");
    Steps(5);
    EXPECT_EQ(journal.back(), "shot.TriggerExit(zone)");
    // Enabled again, it enters again.
    sphere->SetEnabled(true);
    Steps(2);
    EXPECT_EQ(journal.back(), "shot.TriggerStay(zone)");
    EXPECT_EQ(Count(journal, "shot.TriggerEnter(zone)"), 2);
}

TEST_F(PhysicsContactsTest, HandlersMayDestroyWhatTheyTouch) {
    // A trigger that swallows what enters it, among several entering in the same step.
    Node* mouth = MakeNode("mouth", {0, 0, 0});
    AddBox(mouth, {6, 2, 2}, true);
    ContactLog* log = AddLog(mouth, "mouth");
    log->react = [this](ContactLog&, const std::string& what, Collider* other) {
        if (what == "TriggerEnter") Scene().DestroyImmediate(other->GetNode());
    };
    Steps(1);
    for (int i = 0; i < 4; ++i) {
        Node* crumb = MakeNode("crumb" + std::to_string(i), {-2.0f + i * 1.3f, 0, 0});
        AddSphere(crumb, 0.4f);
        AddBody(crumb, 1, true);
        AddLog(crumb, "crumb" + std::to_string(i));
    }
    Steps(5);
    EXPECT_EQ(Count(journal, "mouth.TriggerEnter(crumb"), 4);
    EXPECT_EQ(Count(journal, "mouth.TriggerExit(crumb"), 4);  // each, while it still existed
    EXPECT_EQ(Count(journal, "Stay"), 0);
    EXPECT_EQ(Scene().RootCount(), 1u);
    EXPECT_EQ(World().ColliderCount(), 1u);
}

TEST_F(PhysicsContactsTest, HandlersMayCreateCollidersWhileCallsAreMade) {
    // Each new arrival makes two more inside the zone: the world's tables grow under the calls.
    Node* zone = MakeNode("zone", {0, 0, 0});
    AddBox(zone, {10, 10, 10}, true);
    ContactLog* log = AddLog(zone, "zone");
    int made = 0;
    log->react = [&](ContactLog&, const std::string& what, Collider*) {
        for (int i = 0; i < 2 && what == "TriggerEnter" && made < 60; ++i, ++made) {
            Node* spawn = MakeNode("spawn", {0.1f * made - 3, 0, 0});
            AddSphere(spawn, 0.1f);
            AddBody(spawn, 1, true);
        }
    };
    Steps(1);
    Node* first = MakeNode("first", {0, 0, 0});
    AddSphere(first, 0.1f);
    AddBody(first, 1, true);
    Steps(10);
    EXPECT_EQ(made, 60);
    EXPECT_EQ(Count(journal, "zone.TriggerEnter("), 61);
    EXPECT_EQ(World().ColliderCount(), 62u);
}

TEST_F(PhysicsContactsTest, HandlerDisablingTheOtherSkipsItsRemainingCalls) {
    Node* zone = MakeNode("zone", {0, 0, 0});
    ContactLog* zoneLog = AddLog(zone, "zone");
    Node* shot = MakeNode("shot", {0, 0, 0});
    AddLog(shot, "shot");
    Steps(1);
    AddBox(zone, {4, 4, 4}, true);
    AddSphere(shot, 0.5f);
    AddBody(shot, 1, true);
    // The pair's lower side is the zone (added first): it disables the shot in its enter.
    zoneLog->react = [](ContactLog&, const std::string& what, Collider* other) {
        if (what == "TriggerEnter") other->SetEnabled(false);
    };
    Steps(3);
    // The shot was never told of the pair, so it hears no exit either.
    EXPECT_EQ(journal, (Journal{"zone.TriggerEnter(shot)", "zone.TriggerExit(shot)"}));
}

TEST_F(PhysicsContactsTest, TimeScaleZeroFreezesBodiesAndContacts) {
    Node* zone = MakeNode("zone", {0, 0, 0});
    AddLog(zone, "zone");
    Steps(1);
    AddBox(zone, {4, 4, 4}, true);
    Node* ball = MakeNode("ball", {0, 1, 0});
    AddSphere(ball, 0.5f);
    Rigidbody* body = AddBody(ball);
    Steps(5);
    ASSERT_EQ(Count(journal, "zone.TriggerEnter(ball)"), 1);
    Vec3 frozenAt = ball->Position();
    Vec3 frozenVelocity = body->Velocity();
    uint64_t steps = World().StepCount();

    engine::Time::SetTimeScale(0.0f);
    journal.clear();
    Steps(30);
    EXPECT_EQ(ball->Position(), frozenAt);
    EXPECT_EQ(body->Velocity(), frozenVelocity);
    EXPECT_EQ(World().StepCount(), steps);
    EXPECT_TRUE(journal.empty());

    engine::Time::SetTimeScale(1.0f);
    Steps(2);
    EXPECT_LT(ball->Position().y, frozenAt.y);
    EXPECT_EQ(Count(journal, "zone.TriggerStay(ball)"), 2);
}

// Made between frames, a script starts before the next frame's first physics step, so a body
// spawned inside a trigger hears the enter too.
TEST_F(PhysicsContactsTest, ScriptsMadeBetweenFramesStartBeforeTheNextPhysicsStep) {
    Node* zone = MakeNode("zone", {0, 0, 0});
    AddBox(zone, {4, 4, 4}, true);
    AddLog(zone, "zone");
    Steps(1);
    Node* late = MakeNode("late", {0, 0, 0});
    AddSphere(late, 0.5f);
    AddBody(late, 1, true);
    AddLog(late, "late");
    Steps(1);
    EXPECT_EQ(std::set<std::string>(journal.begin(), journal.end()),
              (std::set<std::string>{"zone.TriggerEnter(late)", "late.TriggerEnter(zone)"}));
    Steps(1);
    EXPECT_EQ(journal.back(), "late.TriggerStay(zone)");
}

// Listens to enters only: its stay calls reach the base, which marks them unused.
class EnterCounter : public engine::Script {
public:
    int enters = 0;
    void OnTriggerEnter(Collider*) override { ++enters; }
    void OnCollisionEnter(const Collision&) override { ++enters; }
};

// Once every script of both sides leaves its stay calls to the base, stays cost nothing; a
// script that comes later and wants them still gets them (and no enter of its own).
class PhysicsLateStayListenerTest : public PhysicsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(PhysicsLateStayListenerTest, GetsTheStaysOfAPairThatBeganBeforeIt) {
    const bool trigger = GetParam();
    Node* ground = Ground();
    if (trigger) static_cast<engine::BoxCollider*>(ground->ComponentAt(0))->SetTrigger(true);
    auto* groundCounter = ground->AddComponent<EnterCounter>();
    Node* ball = MakeNode("ball", {0, trigger ? 0.0f : 0.6f, 0});
    AddSphere(ball, 0.5f);
    AddBody(ball, 1, trigger);
    auto* ballCounter = ball->AddComponent<EnterCounter>();
    Steps(30);
    ASSERT_EQ(groundCounter->enters, 1);
    ASSERT_EQ(ballCounter->enters, 1);

    AddLog(ground, "ground");
    Steps(5);
    const std::string stay = trigger ? "ground.TriggerStay(ball)" : "ground.CollisionStay(ball)";
    EXPECT_GE(Count(journal, stay), 4);
    EXPECT_EQ(Count(journal, "Enter"), 0);
    EXPECT_EQ(groundCounter->enters, 1);
    EXPECT_EQ(ballCounter->enters, 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, PhysicsLateStayListenerTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("Trigger") : std::string("Collision");
                         });

// Many pairs at once still come in the order of their colliders' creation, whatever order
// Bullet found them in: zones made in one order stand on a grid in another.
TEST_F(PhysicsContactsTest, ManyPairsBeginInTheOrderTheCollidersWereMade) {
    constexpr int kZones = 100;
    std::vector<int> places(kZones);
    for (int i = 0; i < kZones; ++i) places[i] = (i * 37) % kZones;  // 37 is prime to 100: a shuffle
    for (int i = 0; i < kZones; ++i) {
        Node* zone = MakeNode("zone" + std::to_string(i),
                              {static_cast<float>(places[i] % 10) - 4.5f, 0, static_cast<float>(places[i] / 10) - 4.5f});
        AddBox(zone, {0.5f, 0.5f, 0.5f}, true);
        AddLog(zone, "zone" + std::to_string(i));
    }
    Steps(1);
    Node* slab = MakeNode("slab", {0, 5, 0});
    AddBox(slab, {12, 1, 12});
    AddBody(slab, 1, true);
    Steps(1);
    ASSERT_TRUE(journal.empty());
    slab->SetPosition({0, 0, 0});
    Steps(1);
    Journal expected;
    for (int i = 0; i < kZones; ++i) expected.push_back("zone" + std::to_string(i) + ".TriggerEnter(slab)");
    EXPECT_EQ(journal, expected);
}

TEST_F(PhysicsContactsTest, IgnoredLayersDoNotCollide) {
    ASSERT_TRUE(engine::Layers::LoadText(R"({"layers": ["Default", "Ghost"], "ignore": [["Ghost", "Default"]]})",
                                         "test")
                    .empty());
    Ground();
    Node* solid = MakeNode("solid", {-2, 2, 0});
    AddSphere(solid, 0.5f);
    AddBody(solid);
    Node* ghost = MakeNode("ghost", {2, 2, 0});
    ghost->SetLayer(engine::Layers::NameToLayer("Ghost"));
    AddSphere(ghost, 0.5f);
    AddBody(ghost);
    AddLog(ghost, "ghost");
    Steps(70);
    EXPECT_NEAR(solid->Position().y, 0.5f, 0.05f);
    EXPECT_LT(ghost->Position().y, -5.0f);  // fell through
    EXPECT_TRUE(journal.empty());

    // Back on the default layer it lands on the next ground it meets.
    Node* low = MakeNode("low", {0, -30.5f, 0});
    AddBox(low, {40, 1, 40});
    ghost->SetLayer(0);
    Steps(120);
    EXPECT_NEAR(ghost->Position().y, -29.5f, 0.05f);
    EXPECT_EQ(Count(journal, "ghost.CollisionEnter(low)"), 1);
}

}  // namespace
}  // namespace physics_test
