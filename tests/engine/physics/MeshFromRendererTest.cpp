// A mesh collider without points of its own takes its hull from the node's procedural mesh.
#include "PhysicsKit.h"
#include "engine/render/MeshRenderer.h"

namespace physics_test {
namespace {

using PhysicsMeshFromRendererTest = PhysicsTest;

TEST_F(PhysicsMeshFromRendererTest, HullFollowsTheDrawnMesh) {
    Node* piece = MakeNode("piece", {0, 0, 0});
    auto* renderer = piece->AddComponent<engine::MeshRenderer>();
    renderer->mesh = engine::MeshKind::Box;
    renderer->size = {2, 2, 2};
    auto* collider = piece->AddComponent<engine::MeshCollider>();
    Steps(1);
    auto hit = World().Raycast({0, 10, 0}, {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 9.0f, 0.02f);  // the hull keeps a thin margin
    EXPECT_NEAR(collider->GetBounds().Max().y, 1.0f, 1e-4f);

    renderer->size = {2, 6, 2};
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

TEST_F(PhysicsMeshFromRendererTest, FracturePieceFallsWithItsConvexHull) {
    // What breaking a prop does: a drawn piece gets a convex mesh collider and a body.
    Ground();
    Node* piece = MakeNode("piece", {0, 3, 0});
    auto* renderer = piece->AddComponent<engine::MeshRenderer>();
    renderer->mesh = engine::MeshKind::Cylinder;
    renderer->size = {1, 1, 1};
    Steps(1);
    piece->AddComponent<engine::MeshCollider>()->SetConvex(true);
    AddBody(piece);
    Steps(100);
    EXPECT_NEAR(piece->Position().y, 0.5f, 0.05f);
}

}  // namespace
}  // namespace physics_test
