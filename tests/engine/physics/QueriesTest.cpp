// Ray casts, sphere overlaps, closest points and bounds.
#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <LinearMath/btAlignedAllocator.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "PhysicsKit.h"
#include "engine/physics/Physics.h"

// The counting operator new hands out malloc'd memory, so free is the matching release.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
// Heap allocations made anywhere in the process (C++ and Bullet), counted while `counting` is set.
std::atomic<bool> counting{false};
std::atomic<int> allocations{0};

// Bullet takes memory through its own hooks instead of operator new, so this function is handed to
// it to make its allocations count too.
void* CountedAlloc(size_t size) {
    if (counting) ++allocations;
    return std::malloc(size);
}
void CountedFree(void* pointer) { std::free(pointer); }
}  // namespace

// Every plain form is replaced so that each allocation meets its matching release.
void* operator new(size_t size) {
    if (counting) ++allocations;
    // malloc(0) may return null, which would read as a failure and throw, so an empty request asks
    // for one byte.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// Forwards to the single-object form, which does the counting, so an array counts once and not
// twice.
void* operator new[](size_t size) { return operator new(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    if (counting) ++allocations;
    return std::malloc(size ? size : 1);
}
void* operator new[](size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* pointer) noexcept { std::free(pointer); }
void operator delete[](void* pointer) noexcept { std::free(pointer); }
void operator delete(void* pointer, size_t) noexcept { std::free(pointer); }
void operator delete[](void* pointer, size_t) noexcept { std::free(pointer); }
void operator delete(void* pointer, const std::nothrow_t&) noexcept { std::free(pointer); }
void operator delete[](void* pointer, const std::nothrow_t&) noexcept { std::free(pointer); }

namespace physics_test {
namespace {

class PhysicsQueriesTest : public PhysicsTest {
protected:
    // The names must be loaded before Target or a mask looks them up. A constructor cannot use
    // ASSERT, so a failed load is reported and the test body still runs.
    PhysicsQueriesTest() {
        EXPECT_TRUE(engine::Layers::LoadText(R"({"layers": ["Default", "", "", "", "", "", "", "", "Ground", "", "", "Enemy", "Decors"]})",
                                             "test")
                        .empty());
    }
    // Builds a unit cube centred on the position, so a ray along x meets its face 0.5 before the
    // centre. It gets no body; a test that needs one adds it.
    Node* Target(const std::string& name, const Vec3& position, const char* layer, bool trigger = false) {
        Node* node = MakeNode(name, position);
        node->SetLayer(engine::Layers::NameToLayer(layer));
        AddBox(node, {1, 1, 1}, trigger);
        return node;
    }
};

// One set of ray filters and the nearest hit they should give. expectedDistance is not read when
// expectedNode is null.
struct RayCase {
    const char* name;
    std::vector<const char*> layers;  // mask
    float maxDistance;
    bool includeTriggers;
    const char* expectedNode;  // nullptr: no hit
    float expectedDistance;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the case name in place of
// the raw bytes of the struct.
void PrintTo(const RayCase& c, std::ostream* out) { *out << c.name; }

class PhysicsRaycastTest : public PhysicsQueriesTest, public ::testing::WithParamInterface<RayCase> {};

TEST_P(PhysicsRaycastTest, HonoursMaskDistanceAndTriggers) {
    // Along +x: an Enemy trigger at 2, a Default box at 4, an Enemy box at 6, a Ground box at 8.
    Target("enemyTrigger", {2, 0, 0}, "Enemy", true);
    Target("wall", {4, 0, 0}, "Default");
    Node* enemy = Target("enemy", {6, 0, 0}, "Enemy");
    // Kinematic, so gravity does not move it off x = 6 during the step. It is the one target with
    // a body, which gives the rigidbody comparison below a case with a real owner.
    AddBody(enemy, 1, true);
    Target("floor", {8, 0, 0}, "Ground");
    Steps(1);

    const RayCase& c = GetParam();
    uint32_t mask = 0;
    for (const char* layer : c.layers) mask |= engine::Layers::GetMask(layer);
    // The direction has length 3 on purpose: distances must come back in world units, so the
    // trigger's face is at 1.5 and not at 0.5 direction lengths.
    auto hit = World().Raycast({0, 0, 0}, {3, 0, 0}, c.maxDistance, mask, c.includeTriggers);
    if (!c.expectedNode) {
        // The message is evaluated only when the expectation fails, that is when there is a hit to
        // dereference.
        EXPECT_FALSE(hit) << hit->collider->GetNode()->Name();
        return;
    }
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->GetNode()->Name(), c.expectedNode);
    EXPECT_NEAR(hit->distance, c.expectedDistance, 1e-3f);
    EXPECT_NEAR(hit->point.x, c.expectedDistance, 1e-3f);
    EXPECT_NEAR(hit->normal.x, -1.0f, 1e-3f);
    EXPECT_EQ(hit->rigidbody, hit->collider->AttachedRigidbody());
}

// Each expected distance is the centre minus 0.5. NoTriggers passes the trigger at 2 and stops at
// 4 - 0.5 = 3.5; EnemyOnly also passes the Default wall and stops at 5.5, which is why a limit of
// 5 finds nothing in TooShort. An empty layer list leaves the mask at 0, which matches no
// collider.
INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsRaycastTest,
    ::testing::Values(RayCase{"Everything", {"Default", "Enemy", "Ground"}, 1e9f, true, "enemyTrigger", 1.5f},
                      RayCase{"NoTriggers", {"Default", "Enemy", "Ground"}, 1e9f, false, "wall", 3.5f},
                      RayCase{"EnemyOnly", {"Enemy"}, engine::PhysicsWorld::kInfinity, false, "enemy", 5.5f},
                      RayCase{"GroundOnly", {"Ground"}, engine::PhysicsWorld::kInfinity, true, "floor", 7.5f},
                      RayCase{"TooShort", {"Enemy"}, 5.0f, false, nullptr, 0},
                      RayCase{"EmptyMask", {}, 100.0f, true, nullptr, 0},
                      RayCase{"OtherLayer", {"Decors"}, 100.0f, true, nullptr, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The nodes are created out of order, so a list in creation order would fail.
TEST_F(PhysicsQueriesTest, RaycastAllListsHitsNearestFirst) {
    Target("far", {6, 0, 0}, "Default");
    Target("near", {2, 0, 0}, "Default");
    Target("middle", {4, 0, 0}, "Default", true);
    Steps(1);
    auto hits = World().RaycastAll({0, 0, 0}, {1, 0, 0});
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].collider->GetNode()->Name(), "near");
    EXPECT_EQ(hits[1].collider->GetNode()->Name(), "middle");
    EXPECT_EQ(hits[2].collider->GetNode()->Name(), "far");
    // Without triggers "middle" drops out and two hits remain.
    EXPECT_EQ(World().RaycastAll({0, 0, 0}, {1, 0, 0}, 100, engine::Layers::kAll, false).size(), 2u);
}

// Two child colliders on different layers belong to one body, so the mask has to be tested against
// the collider that was hit and not against the body as a whole.
TEST_F(PhysicsQueriesTest, RaycastFindsTheChildColliderOfABody) {
    Node* body = MakeNode("body", {0, 0, 0});
    AddBody(body, 1, true);
    Node* left = MakeNode("left", {-3, 0, 0}, body);
    AddBox(left, {1, 1, 1});
    Node* right = MakeNode("right", {3, 0, 0}, body);
    right->SetLayer(engine::Layers::NameToLayer("Enemy"));
    AddSphere(right, 0.5f);
    Steps(1);
    // Starts at y = 5 and meets the top of the sphere at y = 0.5, hence the distance of 4.5.
    auto hit = World().Raycast({3, 5, 0}, {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->GetNode(), right);
    // The hit names two nodes: its collider sits on the child, while the hit's own node is the one
    // holding the body.
    EXPECT_EQ(hit->GetNode(), body);
    EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
    // This ray crosses the left box, from x = -3.5 to -2.5, before it reaches the Enemy sphere at
    // 3.
    auto masked = World().Raycast({-6, 0, 0}, {1, 0, 0}, 100, engine::Layers::GetMask("Enemy"));
    ASSERT_TRUE(masked) << "the Default part is skipped, not the whole body";
    EXPECT_EQ(masked->collider->GetNode(), right);
}

TEST_F(PhysicsQueriesTest, OverlapIntoSmallBufferReturnsItsSize) {
    for (int i = 0; i < 5; ++i) {
        // The centres run from x = -2 to 2, all within the query radius of 3.
        Node* node = MakeNode("in" + std::to_string(i), {static_cast<float>(i) - 2.0f, 0, 0});
        AddSphere(node, 0.3f);
    }
    Node* far = MakeNode("far", {0, 10, 0});
    AddSphere(far, 0.3f);
    Steps(1);
    // Zeroed, so a slot the query did not write still reads as null.
    Collider* buffer[8] = {};
    // Five spheres overlap, but the result is the number written, cut to the capacity of 3.
    EXPECT_EQ(World().OverlapSphere({0, 0, 0}, 3.0f, buffer, 3), 3);
    EXPECT_NE(buffer[2], nullptr);
    EXPECT_EQ(buffer[3], nullptr) << "nothing written past the capacity";
    EXPECT_EQ(World().OverlapSphere({0, 0, 0}, 3.0f, buffer, 8), 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(buffer[i]->GetNode()->Name().substr(0, 2), "in");
    EXPECT_EQ(World().OverlapSphere({0, 0, 0}, 3.0f, buffer, 0), 0);
}

TEST_F(PhysicsQueriesTest, OverlapTestsTheShapeNotItsBounds) {
    Node* box = MakeNode("box", {0, 0, 0});
    // Turned by 45 degrees, the corners reach 1.414 along x and z. The point (1.2, 1.2) is inside
    // those bounds but 1.697 out along the diagonal, where the face is at 1, so a sphere of radius
    // 0.2 falls short by about 0.5.
    box->SetEulerAngles({0, 45, 0});
    AddBox(box, {2, 2, 2});
    Node* capsule = MakeNode("capsule", {10, 0, 0});
    auto* c = capsule->AddComponent<engine::CapsuleCollider>();
    c->SetRadius(0.5f);
    c->SetHeight(4.0f);
    // Direction 0 lays the capsule along x. Its height includes the round caps, so it spans x from
    // 8 to 12.
    c->SetDirection(0);
    Steps(1);
    Collider* buffer[4];
    // Just off the rotated box's corner region but inside its bounds.
    EXPECT_EQ(World().OverlapSphere({1.2f, 0, 1.2f}, 0.2f, buffer, 4), 0);
    // The corner at 1.414 is 0.086 away, within the radius of 0.2.
    EXPECT_EQ(World().OverlapSphere({1.5f, 0, 0}, 0.2f, buffer, 4), 1);
    EXPECT_EQ(World().OverlapSphere({11.9f, 0, 0}, 0.5f, buffer, 4), 1) << "capsule along x reaches 12";
    // The side of the capsule is at y = 0.5, which leaves 0.7 to the sphere's centre and is more
    // than its radius.
    EXPECT_EQ(World().OverlapSphere({10, 1.2f, 0}, 0.5f, buffer, 4), 0);
}

TEST_F(PhysicsQueriesTest, OverlapHonoursLayersAndTriggers) {
    Target("enemy", {0, 0, 0}, "Enemy");
    Target("decor", {0.5f, 0, 0}, "Decors");
    Target("zone", {-0.5f, 0, 0}, "Default", true);
    Steps(1);
    Collider* buffer[8];
    uint32_t notDecors = ~engine::Layers::GetMask("Decors");
    EXPECT_EQ(World().OverlapSphere({0, 0, 0}, 2.0f, buffer, 8, notDecors), 2);
    EXPECT_EQ(World().OverlapSphere({0, 0, 0}, 2.0f, buffer, 8, notDecors, false), 1);
    // With a single result the first slot is certain, so the check does not depend on the order of
    // hits.
    EXPECT_EQ(buffer[0]->GetNode()->Name(), "enemy");
}

TEST_F(PhysicsQueriesTest, OverlapAllocatesNothing) {
    // Installed before the colliders are built and kept until the count is over, so Bullet's
    // allocations during the queries reach the counter.
    btAlignedAllocSetCustom(CountedAlloc, CountedFree);
    for (int i = 0; i < 50; ++i) {
        Node* node = MakeNode("n" + std::to_string(i), {static_cast<float>(i % 10), 0, static_cast<float>(i / 10)});
        // Mixes the shapes and the owners: every third collider is a hull, the rest are spheres,
        // and odd indices get a kinematic body. The query therefore meets both shapes, with and
        // without a body.
        if (i % 3 == 0) {
            auto* mesh = node->AddComponent<engine::MeshCollider>();
            mesh->SetPoints({{-0.3f, -0.3f, -0.3f}, {0.3f, -0.3f, -0.3f}, {0, 0.3f, 0}, {0, -0.3f, 0.3f}});
        } else {
            AddSphere(node, 0.4f);
        }
        if (i % 2) AddBody(node, 1, true);
    }
    // Steps run before counting starts, so what the world allocates to take in the new colliders
    // stays out of the total.
    Steps(2);
    Collider* buffer[100];
    // Reset before the flag is raised, because building the scene must not leave a remainder in
    // the total.
    allocations = 0;
    counting = true;
    int found = 0;
    for (int i = 0; i < 20; ++i) found += engine::Physics::OverlapSphere({4, 0, 2}, 3.0f, buffer, 100);
    // Counting ends before the expectations, which may allocate for their own messages.
    counting = false;
    btAlignedAllocSetCustom(nullptr, nullptr);
    // A query that found nothing could also allocate nothing, so the zero below means something
    // only together with this check.
    EXPECT_GT(found, 0);
    EXPECT_EQ(allocations.load(), 0);
}

// The pose is applied to the node first, then make adds the collider to it. The query, the
// expected point and the expected bounds are all in world space.
struct ClosestCase {
    const char* name;
    std::function<Collider*(Node*)> make;
    Vec3 nodePosition;
    Vec3 nodeEuler;
    Vec3 nodeScale;
    Vec3 query;
    Vec3 expectedPoint;
    Vec3 expectedMin, expectedMax;
};
void PrintTo(const ClosestCase& c, std::ostream* out) { *out << c.name; }

class PhysicsClosestPointTest : public PhysicsTest, public ::testing::WithParamInterface<ClosestCase> {};

// No step runs here: the closest point and the bounds must already follow the node's pose before
// any physics frame.
TEST_P(PhysicsClosestPointTest, PointAndBounds) {
    const ClosestCase& c = GetParam();
    Node* node = MakeNode("shape", c.nodePosition);
    node->SetEulerAngles(c.nodeEuler);
    node->SetLocalScale(c.nodeScale);
    Collider* collider = c.make(node);
    Vec3 point = collider->ClosestPoint(c.query);
    engine::Bounds bounds = collider->GetBounds();
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(point[i], c.expectedPoint[i], 2e-3f) << "point " << i;
        EXPECT_NEAR(bounds.Min()[i], c.expectedMin[i], 2e-3f) << "min " << i;
        EXPECT_NEAR(bounds.Max()[i], c.expectedMax[i], 2e-3f) << "max " << i;
    }
}

Collider* MakeBox(Node* node) {
    auto* box = node->AddComponent<engine::BoxCollider>();
    box->SetSize({2, 4, 2});
    // With this offset the box spans x from 0 to 2 in the node's space, while y and z stay centred
    // on the node.
    box->SetCenter({1, 0, 0});
    return box;
}
Collider* MakeSphere(Node* node) {
    auto* sphere = node->AddComponent<engine::SphereCollider>();
    sphere->SetRadius(1.0f);
    return sphere;
}
Collider* MakeCapsule(Node* node) {
    auto* capsule = node->AddComponent<engine::CapsuleCollider>();
    capsule->SetRadius(0.5f);
    capsule->SetHeight(3.0f);
    // Direction 2 lays the capsule along z, where a height of 3 reaches from -1.5 to 1.5.
    capsule->SetDirection(2);
    return capsule;
}
Collider* MakeMesh(Node* node) {
    auto* mesh = node->AddComponent<engine::MeshCollider>();
    mesh->SetPoints({{-1, -1, -1}, {1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {-1, -1, 1}, {1, -1, 1}, {-1, 1, 1}, {1, 1, 1}});
    return mesh;
}

// A query inside the shape comes back unchanged, as in BoxInside. A sphere takes the largest axis
// of the scale, so it stays round. The capsule query at z = 0.5 lies above the straight part, so
// its answer is straight down at y = 0.5. The mesh corners at 1 double to 2 under the scale.
INSTANTIATE_TEST_SUITE_P(
    Shapes, PhysicsClosestPointTest,
    ::testing::Values(
        // Box 2x4x2 centred 1 to the right of the node, inside point and outside point.
        ClosestCase{"BoxOutside", MakeBox, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {5, 3, 0}, {2, 2, 0}, {0, -2, -1}, {2, 2, 1}},
        ClosestCase{"BoxInside", MakeBox, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {1, 1, 0.5f}, {1, 1, 0.5f}, {0, -2, -1}, {2, 2, 1}},
        // Yawed 90 degrees: the centre offset (+x) now points to -z; the box is 2 wide on x and z.
        ClosestCase{"BoxYawed", MakeBox, {0, 0, 0}, {0, 90, 0}, {1, 1, 1}, {0, 0, -5}, {0, 0, -2}, {-1, -2, -2}, {1, 2, 0}},
        // A sphere of radius 1 on a node scaled (1, 3, 2): radius 3.
        ClosestCase{"SphereScaled", MakeSphere, {0, 1, 0}, {0, 0, 0}, {1, 3, 2}, {0, 1, 10}, {0, 1, 3}, {-3, -2, -3}, {3, 4, 3}},
        ClosestCase{"CapsuleAlongZ", MakeCapsule, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {0, 2, 0.5f}, {0, 0.5f, 0.5f}, {-0.5f, -0.5f, -1.5f}, {0.5f, 0.5f, 1.5f}},
        ClosestCase{"MeshCube", MakeMesh, {0, 0, 0}, {0, 0, 0}, {2, 2, 2}, {5, 0, 0}, {2, 0, 0}, {-2, -2, -2}, {2, 2, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace physics_test
