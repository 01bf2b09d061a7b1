/*
 * Tests the node tree together with the maths beneath it: activation, reparenting, world and local
 * transforms, Euler conventions, and component and path queries. World values are derived from a
 * node's parents and kept until something above changes, so several tests read a value first,
 * change a parent and read again. Component queries work by C++ type or by registered type name.
 * Random ranges are covered here as well.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Script.h"
#include "engine/core/Serialization.h"
#include "engine/math/Random.h"
#include "tests/engine/core/ExpectMisuse.h"

namespace {

using engine::Engine;
using engine::Node;
using engine::Quat;
using engine::Vec3;
namespace math = engine::math;

void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Base and Derived are not registered, so they are found only through their C++ type, while the
// Named pair can also be found by name.
struct Base : engine::Script {};
struct Derived : Base {};
struct NamedBase : engine::Script {};
struct NamedDerived : NamedBase {};
struct Other : engine::Component {};

}  // namespace

// The base given here is what lets a query by name match derived types: NamedDerived leads to
// NamedBase, which leads to Script.
KUJI_REGISTER_COMPONENT(NamedBase) { type.Base<engine::Script>(); }
KUJI_REGISTER_COMPONENT(NamedDerived) { type.Base<NamedBase>(); }

namespace {

class Hierarchy : public ::testing::Test {
protected:
    Engine engine;
    engine::Scene& scene = engine.GetScene();
};

TEST_F(Hierarchy, ActiveInHierarchyFollowsEveryParent) {
    Node* a = scene.CreateNode("a");
    Node* b = scene.CreateNode("b", a);
    Node* c = scene.CreateNode("c", b);
    b->SetActive(false);
    // Switching off a parent leaves the child's own flag alone; only the combined state changes.
    EXPECT_TRUE(c->ActiveSelf());
    EXPECT_FALSE(c->ActiveInHierarchy());
    a->SetActive(false);
    // b is on again but a above it is off, so c stays inactive until a returns too.
    b->SetActive(true);
    EXPECT_FALSE(c->ActiveInHierarchy());
    a->SetActive(true);
    EXPECT_TRUE(c->ActiveInHierarchy());
    auto detached = Node::CreateDetached("template");
    // A detached node belongs to no scene, so it counts as inactive although nothing has switched
    // it off.
    EXPECT_FALSE(detached->ActiveInHierarchy());
}

// A creation step that moves its own node away must not make the walk skip the next sibling.
TEST_F(Hierarchy, ActivationReachesEverySiblingWhenOneMovesAwayOnCreation) {
    struct Leaver : engine::Script {
        Node* destination = nullptr;
        void Awake() override { GetNode()->SetParent(destination); }
    };
    Node* elsewhere = scene.CreateNode("elsewhere");
    Node* group = scene.CreateNode("group");
    // The group is off while its children are built, so Awake is held back until the group is
    // activated and the destination can be set first.
    group->SetActive(false);
    Node* first = scene.CreateNode("first", group);
    first->AddComponent<Leaver>()->destination = elsewhere;
    Node* second = scene.CreateNode("second", group);
    Node* third = scene.CreateNode("third", group);
    // This runs Awake on first, which leaves the group in the middle of the walk. The children
    // shrink from first, second, third to second, third, so a walk that simply moved on to index 1
    // would miss second.
    group->SetActive(true);
    EXPECT_EQ(first->Parent(), elsewhere);
    EXPECT_TRUE(first->ActiveInHierarchy());
    EXPECT_TRUE(second->ActiveInHierarchy());
    EXPECT_TRUE(third->ActiveInHierarchy());
}

TEST_F(Hierarchy, ReparentingKeepsTheWorldPoseUnlessAsked) {
    Node* parent = scene.CreateNode("parent");
    parent->SetPosition({10, 0, 0});
    parent->SetEulerAngles({0, 90, 0});
    parent->SetLocalScale({2, 2, 2});
    Node* child = scene.CreateNode("child");
    child->SetPosition({10, 0, 5});
    child->SetEulerAngles({0, 45, 0});

    // Reparenting keeps the world pose by default, so the local values are worked out anew against
    // the parent.
    child->SetParent(parent);
    ExpectNear(child->Position(), {10, 0, 5});
    EXPECT_NEAR(child->EulerAngles().y, 45.0f, 1e-3f);
    ExpectNear(child->LossyScale(), {1, 1, 1});
    // The child is 5 units away along world Z. Undoing the parent's quarter turn makes that -5 on
    // X, and dividing by its scale of 2 gives -2.5.
    ExpectNear(child->LocalPosition(), {-2.5f, 0, 0});  // +Z of the world is -X of the turned parent

    // With false the local values are kept instead, so the local position (-2.5, 0, 0) now becomes
    // the world position.
    child->SetParent(nullptr, false);
    ExpectNear(child->Position(), {-2.5f, 0, 0});
    EXPECT_EQ(child->Parent(), nullptr);
    // A node that loses its parent joins the scene's roots at the end.
    EXPECT_EQ(scene.Root(scene.RootCount() - 1), child);
}

// The lengths of the world matrix's axes: the node's real shape.
Vec3 WorldAxisLengths(const Node& node) {
    // glm stores matrices by column, so m[0], m[1] and m[2] are the images of the node's X, Y and
    // Z axes.
    const engine::Mat4& m = node.LocalToWorld();
    return {glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))};
}

struct StretchedParentCase {
    const char* name;
    Vec3 parentAngles;
    Vec3 childAngles;  // world, before the reparent
};

class ReparentUnderStretchedParent : public ::testing::TestWithParam<StretchedParentCase> {};

TEST_P(ReparentUnderStretchedParent, KeepsPoseAndReadsItsScaleHonestly) {
    Engine engine;
    Node* parent = engine.GetScene().CreateNode("parent");
    parent->SetPosition({3, 1, -2});
    parent->SetEulerAngles(GetParam().parentAngles);
    // The stretch follows the parent's own X axis. In ParentTurned that axis points along world
    // -Z, so the unrotated cube needs half the scale on its Z to keep its shape.
    parent->SetLocalScale({2, 1, 1});
    Node* cube = engine.GetScene().CreateNode("cube");
    cube->SetPosition({1, 2, 3});
    cube->SetEulerAngles(GetParam().childAngles);
    Quat rotation = cube->Rotation();

    cube->SetParent(parent);
    ExpectNear(cube->Position(), {1, 2, 3});
    // A quaternion and its negative stand for the same rotation, so the sign of the dot product is
    // ignored.
    EXPECT_NEAR(std::fabs(glm::dot(cube->Rotation(), rotation)), 1.0f, 1e-5f);
    // Under quarter turns the unit cube stays a unit cube.
    ExpectNear(WorldAxisLengths(*cube), {1, 1, 1});
    // The reported scale has to agree with the lengths measured from the matrix, not just with the
    // product of the scales along the chain.
    ExpectNear(cube->LossyScale(), {1, 1, 1});
}

INSTANTIATE_TEST_SUITE_P(QuarterTurns, ReparentUnderStretchedParent,
                         ::testing::Values(StretchedParentCase{"ParentTurned", {0, 90, 0}, {0, 0, 0}},
                                           StretchedParentCase{"ParentRolled", {0, 0, 90}, {0, 0, 0}},
                                           StretchedParentCase{"BothTurned", {0, 90, 0}, {90, 0, 0}},
                                           StretchedParentCase{"ChildTurned", {0, 0, 0}, {0, 270, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Hierarchy, LossyScaleIsTheScaleAlongTheNodesOwnAxes) {
    Node* parent = scene.CreateNode("parent");
    parent->SetLocalScale({2, 1, 1});
    Node* child = scene.CreateNode("child", parent);
    child->SetLocalEulerAngles({0, 90, 0});  // the child's z runs along the parent's stretched x
    ExpectNear(child->LossyScale(), {1, 1, 2});
    ExpectNear(WorldAxisLengths(*child), child->LossyScale());

    // Off a quarter turn no position, rotation and scale can hold the shear: position and
    // rotation are kept and each axis takes the scale that brings it nearest to where it was
    // (the stretched axis (2 cos, 0, -sin) against (cos, 0, -sin): 1.5 / 2.5).
    child->SetParent(nullptr);
    // Leaving the parent kept the world scale, so the scale is set back to 1 to start from a plain
    // cube.
    child->SetLocalScale({1, 1, 1});
    child->SetEulerAngles({0, 45, 0});
    child->SetParent(parent);
    ExpectNear(child->Position(), {0, 0, 0});
    EXPECT_NEAR(child->EulerAngles().y, 45.0f, 1e-3f);
    // Y is untouched by the stretch. X and Z lie at 45 degrees to it, with cos and sin squared
    // both 0.5, so each gets (2 x 0.5 + 0.5) / (4 x 0.5 + 0.5) = 0.6.
    ExpectNear(child->LocalScale(), {0.6f, 1, 0.6f});
    // This is the part of each world axis that lies along the node's own direction: 0.6 x (2 x 0.5
    // + 0.5) = 0.9. The full length of the sheared axis would be about 0.95.
    ExpectNear(child->LossyScale(), {0.9f, 1, 0.9f});
}

TEST_F(Hierarchy, ParentingIntoOwnSubtreeIsRefused) {
    // The refusal logs an error that is expected here, so it is kept off the console.
    engine::Log::SetEcho(false);
    Node* a = scene.CreateNode("a");
    Node* b = scene.CreateNode("b", a);
    EXPECT_MISUSE(a->SetParent(b), "would make a cycle");
#ifdef NDEBUG
    // The refusal must leave both links as they were. A debug build runs the call in a death
    // test's child process, so this tree is not touched there and there is nothing to check.
    EXPECT_EQ(a->Parent(), nullptr);
    EXPECT_EQ(b->Parent(), a);
#endif
}

TEST_F(Hierarchy, ConventionsForAxesAndEulerAngles) {
    Node* node = scene.CreateNode("n");
    node->SetEulerAngles({0, 90, 0});  // positive yaw turns +Z toward +X
    ExpectNear(node->Forward(), {1, 0, 0});
    node->SetEulerAngles({90, 0, 0});  // positive pitch turns forward down
    ExpectNear(node->Forward(), {0, -1, 0});
    node->SetEulerAngles({0, -90, 0});
    // -90 and 270 are the same turn, and reading back gives the form that is not negative.
    ExpectNear(node->EulerAngles(), {0, 270, 0}, 1e-3f);  // read back in [0, 360)
    // All three axes at once, with the pitch below 90 degrees, so the same triple comes back and
    // not another one for the same rotation.
    node->SetEulerAngles({30, 200, 10});
    ExpectNear(node->EulerAngles(), {30, 200, 10}, 1e-3f);
}

struct EulerCase {
    Vec3 in;
    Vec3 out;
};
// Names the input angles when a case fails, where GoogleTest would otherwise print raw bytes.
void PrintTo(const EulerCase& c, std::ostream* out) { *out << "euler " << c.in.x << ", " << c.in.y << ", " << c.in.z; }

class EulerReadBack : public ::testing::TestWithParam<EulerCase> {};

TEST_P(EulerReadBack, NormalisedIntoZeroTo360) {
    // The angles pass through a quaternion, which does not remember whole turns, so 720.5 comes
    // back as 0.5 and 370 as 10.
    Vec3 angles = math::EulerAngles(math::Euler(GetParam().in));
    ExpectNear(angles, GetParam().out, 2e-3f);
    for (int i = 0; i < 3; ++i) {
        EXPECT_GE(angles[i], 0.0f);
        // The upper bound is strict for a reason: adding 360 to a tiny negative angle such as
        // -1e-6 rounds to exactly 360 in a float, which must not be returned.
        EXPECT_LT(angles[i], 360.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Angles, EulerReadBack,
                         ::testing::Values(EulerCase{{0, 0, 0}, {0, 0, 0}}, EulerCase{{-10, 0, 0}, {350, 0, 0}},
                                           EulerCase{{0, 370, 0}, {0, 10, 0}}, EulerCase{{0, 0, -45}, {0, 0, 315}},
                                           EulerCase{{45, 135, 60}, {45, 135, 60}},
                                           EulerCase{{0, 720.5f, 0}, {0, 0.5f, 0}}));

TEST(MathHelpers, LookRotationRotateTowardsAndAngles) {
    // The direction has length 1.41, so LookRotation must not depend on getting a unit vector.
    Quat look = math::LookRotation({1, 0, 1});
    ExpectNear(look * math::kForward, glm::normalize(Vec3{1, 0, 1}));
    ExpectNear(math::LookRotation({0, 1, 0}) * math::kForward, {0, 1, 0});  // parallel to up still works

    Quat from = math::Euler(0, 0, 0);
    Quat to = math::Euler(0, 90, 0);
    // The step is a limit in degrees: 30 of the 90 are covered. A limit of 500 stops at the target
    // and does not overshoot.
    EXPECT_NEAR(math::Angle(from, math::RotateTowards(from, to, 30)), 30.0f, 1e-2f);
    EXPECT_NEAR(math::Angle(to, math::RotateTowards(from, to, 500)), 0.0f, 1e-2f);
    EXPECT_NEAR(math::Angle(math::Slerp(from, to, 0.5f), to), 45.0f, 1e-2f);

    // The difference takes the short way round: from 350 to 10 is 20 forward across zero and not
    // 340 back.
    EXPECT_FLOAT_EQ(math::DeltaAngle(350, 10), 20);
    EXPECT_FLOAT_EQ(math::DeltaAngle(10, 350), -20);
    // Half of that 20 is added to 350. The result stays at 360 and is not wrapped to 0.
    EXPECT_FLOAT_EQ(math::LerpAngle(350, 10, 0.5f), 360);
    EXPECT_FLOAT_EQ(math::MoveTowardsAngle(0, 90, 10), 10);
    // Repeat wraps negative values upward, where the C remainder of -1 and 3 would be -1.
    EXPECT_FLOAT_EQ(math::Repeat(-1, 3), 2);
    // 4 is one past the turning point at 3, so the value has come back to 2.
    EXPECT_FLOAT_EQ(math::PingPong(4, 3), 2);
    EXPECT_FLOAT_EQ(math::InverseLerp(10, 20, 15), 0.5f);
    // Turning from +Z to +X about +Y is positive, which agrees with the sign of yaw used for
    // nodes.
    EXPECT_NEAR(math::SignedAngle({0, 0, 1}, {1, 0, 0}, {0, 1, 0}), 90.0f, 1e-3f);
}

TEST(RandomRanges, IntegersExcludeTheTopRealsIncludeIt) {
    engine::Random::Seed(7);
    bool sawTop = false;
    for (int i = 0; i < 2000; ++i) {
        int n = engine::Random::Range(0, 3);
        EXPECT_GE(n, 0);
        EXPECT_LT(n, 3);
        // The bounds alone would also pass if 2 never came up, so this records that the highest
        // allowed integer is reached.
        sawTop |= n == 2;
        float f = engine::Random::Range(1.0f, 2.0f);
        EXPECT_GE(f, 1.0f);
        EXPECT_LE(f, 2.0f);
    }
    EXPECT_TRUE(sawTop);
    // An empty integer range gives its lower bound and is not an error.
    EXPECT_EQ(engine::Random::Range(5, 5), 5);
    engine::Random::Seed(7);
    int first = engine::Random::Range(0, 1000000);
    // Seeding again restarts the sequence, so the first draw has to repeat.
    engine::Random::Seed(7);
    EXPECT_EQ(engine::Random::Range(0, 1000000), first);
}

TEST_F(Hierarchy, ComponentQueriesMatchDerivedTypesDepthFirst) {
    Node* root = scene.CreateNode("root");
    Node* a = scene.CreateNode("a", root);
    Node* a1 = scene.CreateNode("a1", a);
    Node* b = scene.CreateNode("b", root);
    auto* deep = a1->AddComponent<Derived>();
    auto* later = b->AddComponent<Base>();
    root->AddComponent<Other>();

    // The search goes by tree order and not by how near a node is: a1 is two levels down and b
    // only one, yet a1 comes first.
    EXPECT_EQ(root->GetComponentInChildren<Base>(), deep);  // depth-first: a1 before b
    EXPECT_EQ(root->GetComponentsInChildren<Base>(), (std::vector<Base*>{deep, later}));
    // The upward search passes a, which has no such component, and finds it on root.
    EXPECT_EQ(a1->GetComponentInParent<Other>(), root->GetComponent<Other>());
    // GetComponent looks at the node itself and does not go down to a1.
    EXPECT_EQ(root->GetComponent<Derived>(), nullptr);

    a->SetActive(false);
    // a1 is still on by itself but hidden by a, so the search moves on to b unless inactive nodes
    // are asked for.
    EXPECT_EQ(root->GetComponentInChildren<Base>(), later);
    EXPECT_EQ(root->GetComponentInChildren<Base>(true), deep);
    EXPECT_EQ(scene.FindComponent<Derived>(), nullptr);
    EXPECT_EQ(scene.FindComponent<Derived>(true), deep);
}

// Types of other modules are reached by their registered names, derived types included.
TEST_F(Hierarchy, ComponentQueriesByRegisteredTypeName) {
    Node* root = scene.CreateNode("root");
    Node* hidden = scene.CreateNode("hidden", root);
    hidden->SetActive(false);
    auto* derived = hidden->AddComponent<NamedDerived>();
    // The component is a NamedDerived and is found through its registered base. The node being
    // inactive does not matter when it is asked directly.
    EXPECT_EQ(hidden->GetComponentByTypeName("NamedBase"), derived);
    EXPECT_EQ(root->GetComponentByTypeName("NamedBase"), nullptr) << "the node itself only";
    EXPECT_EQ(root->GetComponentInChildrenByTypeName("NamedBase"), nullptr) << "inactive nodes are left out";
    EXPECT_EQ(root->GetComponentInChildrenByTypeName("NamedDerived", true), derived);
    EXPECT_EQ(root->GetComponentInChildrenByTypeName("NotRegisteredAnywhere", true), nullptr);
}

TEST_F(Hierarchy, FindBySiblingIndexAndPath) {
    Node* root = scene.CreateNode("root");
    Node* a = scene.CreateNode("a", root);
    Node* b = scene.CreateNode("b", root);
    Node* c = scene.CreateNode("c", b);
    EXPECT_EQ(root->Find("b/c"), c);
    EXPECT_EQ(root->Find("b/x"), nullptr);
    // A path given to the scene starts with the root's name, while one given to a node starts with
    // its child.
    EXPECT_EQ(scene.Find("root/b/c"), c);
    EXPECT_EQ(c->PathFrom(root), "b/c");
    // b moves to the front and the other child shifts back, so a goes from index 0 to 1.
    b->SetSiblingIndex(0);
    EXPECT_EQ(root->Child(0), b);
    EXPECT_EQ(a->SiblingIndex(), 1);
}

TEST_F(Hierarchy, TransformVersionMovesWithParentWrites) {
    Node* parent = scene.CreateNode("p");
    Node* child = scene.CreateNode("c", parent);
    // Versions are compared only for being different; how far they move is not part of the
    // contract.
    uint64_t seen = child->TransformVersion();
    parent->SetPosition({1, 2, 3});
    EXPECT_NE(child->TransformVersion(), seen);
    ExpectNear(child->Position(), {1, 2, 3});
    seen = child->TransformVersion();
    parent->SetPosition({2, 2, 3});
    // The second write comes while the child has not been read since the first, so its world
    // values are already out of date. The latest write must still reach it.
    parent->SetPosition({3, 2, 3});
    EXPECT_NE(child->TransformVersion(), seen);
    ExpectNear(child->Position(), {3, 2, 3});
}

// A child put in world space reads its parent's inverse, which the parent keeps until its world
// matrix changes: every change above, the parent's own or one further up, must reach it.
TEST_F(Hierarchy, WorldPlacementFollowsEveryChangeAbove) {
    Node* top = scene.CreateNode("top");
    Node* parent = scene.CreateNode("parent", top);
    Node* child = scene.CreateNode("child", parent);
    const Vec3 target{4, -1, 7};
    const Quat facing = math::Euler(0.0f, 30.0f, 0.0f);
    // The changes are not undone between cases, so each one starts from the pose left by those
    // before it. The last case runs with the parent already turned and scaled.
    const struct {
        const char* name;
        void (*change)(Node& top, Node& parent);
    } changes[] = {
        {"parent moved", [](Node&, Node& p) { p.SetPosition({1, 2, 3}); }},
        {"parent turned", [](Node&, Node& p) { p.SetRotation(math::Euler(10.0f, 70.0f, 0.0f)); }},
        {"parent scaled", [](Node&, Node& p) { p.SetLocalScale({2, 0.5f, 1}); }},
        {"top moved", [](Node& t, Node&) { t.SetPosition({-5, 0, 2}); }},
        {"top turned and moved together", [](Node& t, Node&) { t.SetPositionAndRotation({0, 3, 0}, math::Euler(0.0f, -90.0f, 0.0f)); }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.name);
        child->SetPositionAndRotation(target, facing);  // reads the inverse before the change
        c.change(*top, *parent);
        // The child was at this position before the change, so a parent inverse left over from
        // then would put it somewhere else.
        child->SetPosition(target);
        ExpectNear(child->Position(), target);
        child->SetPositionAndRotation(target + Vec3{1, 0, 0}, facing);
        ExpectNear(child->Position(), target + Vec3{1, 0, 0});
        // Taking the world position back through the parent must give the stored local position,
        // which ties the kept inverse to the current world matrix.
        ExpectNear(parent->InverseTransformPoint(child->Position()), child->LocalPosition());
        EXPECT_NEAR(math::Angle(child->Rotation(), facing), 0.0f, 0.05f);
    }
}

}  // namespace
