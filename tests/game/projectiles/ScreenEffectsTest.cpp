// The distortion material of the heat ripple, the aim marker and the camera-facing effects.
#include <gtest/gtest.h>

#include <memory>

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/projectiles/LookAtCam.h"
#include "game/projectiles/PositionAtAim.h"
#include "game/projectiles/ShockwaveEffect.h"
#include "tests/game/projectiles/BodyKit.h"
#include "tests/game/projectiles/SkillsWorld.h"

namespace {

using engine::Vec3;
using skills::BodyKit;
using skills::Near;

// The mesh goes on the node before the effect because the material already exists right after
// AddComponent, before any frame has run; the next test shows that without a mesh there is none.
TEST(ShockwaveEffectTest, PutsItsDistortionMaterialOnTheMeshAndFeedsItEveryFrame) {
    skills::SkillsWorld world;
    engine::Node* node = BodyKit::Create("Ripple", {0, 0, 5});
    auto* mesh = node->AddComponent<engine::MeshRenderer>();
    auto* ripple = node->AddComponent<Shockwave::ShockwaveEffect>();
    engine::Material* material = ripple->CurrentMaterial();
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->Shader(), "Effects/DistortNormal");
    EXPECT_EQ(mesh->GetSharedMaterial(), material);

    // These fields are written after the material was made, so the values checked below can reach
    // it only through the frame that runs next.
    ripple->intensity = 0.7f;
    ripple->color = engine::Color{1, 0.5f, 0.25f, 0.5f};
    ripple->normalThreshold = 0.3f;
    ripple->normalMap = "Pictures/Ripple";
    ripple->m_SortingLayer = 2;
    ripple->m_OrderInLayer = 5;
    auto other = std::make_shared<engine::Material>("Standard");
    mesh->SetSharedMaterial(other);  // someone swaps it: it comes back
    world.Frames(1);
    EXPECT_EQ(mesh->GetSharedMaterial(), material);
    EXPECT_FLOAT_EQ(material->GetFloat("_Intensity"), 0.7f);
    EXPECT_FLOAT_EQ(material->GetFloat("_Threshold"), 0.3f);
    EXPECT_EQ(material->GetColor("_Color"), (engine::Color{1, 0.5f, 0.25f, 0.5f}));
    EXPECT_EQ(material->GetTexture("_MainTex"), "Pictures/Ripple");
    EXPECT_EQ(mesh->sortingLayer, 2);
    EXPECT_EQ(mesh->sortingOrder, 5);

    // Each enabling makes a fresh material.
    node->SetActive(false);
    // The checks ask the component for its material again, because the raw pointer taken before
    // the disable does not keep the first material alive.
    node->SetActive(true);
    EXPECT_NE(ripple->CurrentMaterial(), nullptr);
    EXPECT_EQ(mesh->GetSharedMaterial(), ripple->CurrentMaterial());
}

// Runs two frames rather than none, so the per-frame update must also cope with a missing mesh and
// material.
TEST(ShockwaveEffectTest, WithoutAMeshItMakesNoMaterial) {
    skills::SkillsWorld world;
    engine::Node* node = BodyKit::Create("Ripple", {0, 0, 5});
    auto* ripple = node->AddComponent<Shockwave::ShockwaveEffect>();
    world.Frames(2);
    EXPECT_EQ(ripple->CurrentMaterial(), nullptr);
}

TEST(PositionAtAimTest, StandsOnTheAimedEnemySurfaceAndStaysWhenNothingIsAimedAt) {
    skills::SkillsWorld world;
    // The camera looks along +Z from (0, 3, -6): a wall of the enemy layer across its view.
    engine::Node* wall = world.Wall("Target", "Enemy", {0, 3, 6});
    world.Wall("Decor", "Default", {0, 3, 2});  // only the enemy layer counts
    engine::Node* marker = BodyKit::Create("Marker", {0, 0, 0});
    marker->AddComponent<kuji::PositionAtAim>();
    world.Frames(2);
    // The marker lands on the wall's near face, 0.25 in front of its centre at z = 6. Had the
    // Decor wall at z = 2 counted, it would have stopped the aim first, being nearer the camera.
    EXPECT_TRUE(Near(marker->Position(), {0, 3, 5.75f}));
    EXPECT_TRUE(Near(marker->Up(), {0, 0, -1})) << "its up axis follows the surface normal";
    // Decor still stands in the line of aim here, so an unchanged position also shows that the
    // marker does not fall back to another layer.
    engine::DestroyImmediate(wall);
    world.Frames(2);
    EXPECT_TRUE(Near(marker->Position(), {0, 3, 5.75f}));
}

TEST(LookAtCamTest, KeepsFacingTheCamera) {
    skills::SkillsWorld world;
    engine::Node* node = BodyKit::Create("Billboard", {3, 1, 8});
    node->AddComponent<kuji::LookAtCam>();
    world.Frames(1);
    // The camera moves after the first frame, so turning once is not enough to pass. The expected
    // direction runs from node to camera: (-7, 5, -10), normalised to about (-0.53, 0.38, -0.76).
    world.camera->GetNode()->SetPosition({-4, 6, -2});
    world.Frames(1);
    EXPECT_TRUE(Near(node->Forward(), glm::normalize(Vec3{-4, 6, -2} - Vec3{3, 1, 8})));
}

}  // namespace
