// A mesh collider without points of its own takes its hull from the node's procedural mesh.
#include "PhysicsKit.h"
#include "engine/render/MeshRenderer.h"

namespace physics_test {
namespace {

using PhysicsMeshFromRendererTest = PhysicsTest;

TEST_F(PhysicsMeshFromRendererTest, HullFollowsTheDrawnMesh) {
    Node* piece = MakeNode("piece", {0, 0, 0});
    auto* renderer = piece->AddComponent<engine::MeshRenderer>();
    renderer->SetPrimitive(engine::MeshKind::Box);
    renderer->SetSize({2, 2, 2});
    auto* collider = piece->AddComponent<engine::MeshCollider>();
    Steps(1);
    auto hit = World().Raycast({0, 10, 0}, {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 9.0f, 0.02f);  // the hull keeps a thin margin
    EXPECT_NEAR(collider->GetBounds().Max().y, 1.0f, 1e-4f);

    renderer->SetSize({2, 6, 2});
    Steps(1);
    hit = World().Raycast({0, 10, 0}, {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 7.0f, 0.02f);

    collider->SetPoints({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}});  // its own points win
    Steps(1);
    hit = World().Raycast({0.2f, 10, 0.2f}, {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 9.4f, 0.02f);
}

// The renderer tells the world of a new shape: a resting follower costs nothing per step, and a
// shape set back to the one its hull has costs no rebuild either.
TEST_F(PhysicsMeshFromRendererTest, OnlyAChangedDrawnShapeIsSyncedAgain) {
    Node* piece = MakeNode("piece", {0, 0, 0});
    auto* renderer = piece->AddComponent<engine::MeshRenderer>();
    renderer->SetSize({2, 2, 2});
    piece->AddComponent<engine::MeshCollider>();
    Steps(1);
    auto syncsOver = [this](int steps) {
        uint64_t before = World().ColliderSyncCount();
        Steps(steps);
        return World().ColliderSyncCount() - before;
    };
    EXPECT_EQ(syncsOver(10), 0u);
    renderer->SetSize({2, 2, 2});  // the same size: no change
    EXPECT_EQ(syncsOver(1), 0u);
    renderer->SetSegments(8);
    EXPECT_EQ(syncsOver(1), 1u);
    renderer->SetPrimitive(engine::MeshKind::Sphere);
    EXPECT_EQ(syncsOver(3), 1u);
    auto hit = World().Raycast({0, 10, 0}, {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 9.0f, 0.05f);  // a sphere 2 across, as a hull
}

TEST_F(PhysicsMeshFromRendererTest, FracturePieceFallsWithItsConvexHull) {
    // What breaking a prop does: a drawn piece gets a convex mesh collider and a body.
    Ground();
    Node* piece = MakeNode("piece", {0, 3, 0});
    auto* renderer = piece->AddComponent<engine::MeshRenderer>();
    renderer->SetPrimitive(engine::MeshKind::Cylinder);
    renderer->SetSize({1, 1, 1});
    Steps(1);
    piece->AddComponent<engine::MeshCollider>()->SetConvex(true);
    AddBody(piece);
    Steps(100);
    EXPECT_NEAR(piece->Position().y, 0.5f, 0.05f);
}

}  // namespace
}  // namespace physics_test
