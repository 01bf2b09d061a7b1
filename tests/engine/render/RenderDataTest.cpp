/*
 * Checks the data side of rendering without drawing: reading component fields from JSON, blend
 * shape and line arithmetic, the lists the render system keeps, and copies made by Instantiate.
 * The fixture supplies an engine and two helpers, one that places a component on a new node and
 * one that feeds JSON to a component and returns the errors. List tests compare whole vectors, so
 * order counts as much as membership. The last test goes the full way from files on disk to an
 * instantiated prefab.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Serialization.h"
#include "engine/io/Resources.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/LookAtConstraint.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/PositionConstraint.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace {

using engine::Json;
using engine::Vec3;

class RenderDataTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Log::SetEcho(false); }

    // The node is moved before the component is added, so the component starts out at its final
    // place.
    template <class T>
    T* Add(const char* name, Vec3 position = Vec3{0.0f}) {
        engine::Node* node = engine.GetScene().CreateNode(name);
        node->SetPosition(position);
        return node->AddComponent<T>();
    }

    // Problems in the content are collected in the context and returned, not thrown. The empty
    // last argument is the path prefix, so error paths start at the component itself, as in
    // "/startSpeed".
    std::vector<engine::ContentError> Read(engine::Component& component, const char* fields) {
        engine::LoadContext context;
        context.file = "content/Test.json";
        component.Type()->ReadFields(component, Json::parse(fields), context, "");
        return context.errors;
    }

    engine::Engine engine;
};

TEST_F(RenderDataTest, EveryComponentIsRegisteredForContent) {
    for (const char* name : {"MeshRenderer", "SkinnedMeshRenderer", "ParticleSystem", "ParticleSystemRenderer",
                             "LineRenderer", "Light", "Camera", "PositionConstraint", "LookAtConstraint"}) {
        const engine::TypeInfo* type = engine::TypeRegistry::Find(name);
        ASSERT_NE(type, nullptr) << name;
        EXPECT_TRUE(type->CanCreate()) << name;
    }
    EXPECT_NE(engine::TypeRegistry::Find("MeshRenderer")->FindField("materials"), nullptr);
    EXPECT_NE(engine::TypeRegistry::Find("SkinnedMeshRenderer")->FindField("mesh"), nullptr);
}

TEST_F(RenderDataTest, ContentSetsParticleAndShapeFields) {
    auto* particles = Add<engine::ParticleSystem>("Fx");
    // A two-number array makes a range, and colours are accepted both as hex text and as number
    // arrays. The gradient's alpha runs from 1 to 0, so it is 0.5 at the middle.
    auto errors = Read(*particles, R"({"looping": false, "startLifetime": [0.5, 1.5], "startColor": "#FF000080",
        "rateOverTime": 60, "maxParticles": 50, "simulationSpace": "World", "shape": "Sphere",
        "bursts": [{"time": 0.2, "count": 100, "cycles": 2, "interval": 0.1}],
        "colorOverLifetimeEnabled": true,
        "colorOverLifetime": {"keys": [{"time": 0, "color": "#FFFFFF"}, {"time": 1, "color": [1, 1, 1, 0]}]}})");
    ASSERT_TRUE(errors.empty()) << errors.front().ToString();
    EXPECT_FALSE(particles->looping);
    EXPECT_EQ(particles->startLifetime, engine::FloatRange(0.5f, 1.5f));
    EXPECT_EQ(particles->simulationSpace, engine::ParticleSimulationSpace::World);
    ASSERT_EQ(particles->bursts.size(), 1u);
    EXPECT_EQ(particles->bursts[0].cycles, 2);
    EXPECT_NEAR(particles->colorOverLifetime.Evaluate(0.5f).a, 0.5f, 1e-5f);

    auto* mesh = Add<engine::MeshRenderer>("Mesh");
    errors = Read(*mesh, R"({"mesh": "Capsule", "size": [1, 2, 1], "sortingOrder": 3})");
    ASSERT_TRUE(errors.empty()) << errors.front().ToString();
    EXPECT_EQ(mesh->Shape().kind, engine::MeshKind::Capsule);
    EXPECT_EQ(mesh->sortingOrder, 3);

    // A range of three numbers is rejected with a single error that names the field.
    errors = Read(*particles, R"({"startSpeed": [1, 2, 3]})");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].jsonPath, "/startSpeed");
}

TEST_F(RenderDataTest, BlendShapeWeightsByIndexAndName) {
    auto* skin = Add<engine::SkinnedMeshRenderer>("Belly");
    skin->blendShapes = {{"Belly", {2, 1.5f, 2}, {0, 0.5f, 0}}, {"Squash", {1, 0.5f, 1}, {0, 0, 0}}};
    EXPECT_EQ(skin->GetBlendShapeIndex("Squash"), 1);
    EXPECT_EQ(skin->GetBlendShapeIndex("Tail"), -1);
    EXPECT_EQ(skin->GetBlendShapeWeight(0), 0.0f);
    // Weights are percentages of the way from the neutral scale 1 and offset 0: at 50 the x scale
    // is 1 + 0.5 x (2 - 1) = 1.5, y is 1 + 0.5 x 0.5 = 1.25, and the offset is half of 0.5.
    skin->SetBlendShapeWeight(skin->GetBlendShapeIndex("Belly"), 50.0f);
    EXPECT_EQ(skin->GetBlendShapeWeight(0), 50.0f);
    EXPECT_NEAR(glm::length(skin->BlendedScale() - Vec3{1.5f, 1.25f, 1.5f}), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::length(skin->BlendedOffset() - Vec3{0, 0.25f, 0}), 0.0f, 1e-5f);
    // Shapes add their differences from 1: 1.25 + (0.5 - 1) = 0.75. Multiplying the scales would
    // give 0.625.
    skin->SetBlendShapeWeight(1, 100.0f);
    EXPECT_NEAR(skin->BlendedScale().y, 0.75f, 1e-5f);
    skin->SetBlendShapeWeight(7, 100.0f);  // no such shape: ignored
    skin->SetBlendShapeWeight(-1, 100.0f);
    EXPECT_EQ(skin->GetBlendShapeWeight(7), 0.0f);
    // The ignored writes must not grow the list either; it holds one weight for each of the two
    // shapes.
    EXPECT_EQ(skin->blendShapeWeights.size(), 2u);
}

TEST_F(RenderDataTest, LinePointsWidthsAndSpaces) {
    auto* line = Add<engine::LineRenderer>("Beam", {0, 0, 5});
    line->SetPositions({{0, 0, 0}, {0, 0, 4}});
    line->startWidth = 0.5f;
    line->endWidth = 1.5f;
    line->widthMultiplier = 2.0f;
    line->SetPosition(1, line->GetPosition(1) * 1.5f);
    line->SetPosition(5, {9, 9, 9});  // out of range: ignored
    EXPECT_EQ(line->PositionCount(), 2);
    EXPECT_EQ(line->GetPosition(1), (Vec3{0, 0, 6}));
    // The widths meet halfway at (0.5 + 1.5) / 2 = 1, and the multiplier makes that 2.
    EXPECT_FLOAT_EQ(line->WidthAt(0.5f), 2.0f);
    EXPECT_EQ(line->WorldPositions()[1], (Vec3{0, 0, 6}));
    line->useWorldSpace = false;
    // In local space the node's z of 5 is added: 5 + 6 = 11.
    EXPECT_EQ(line->WorldPositions()[1], (Vec3{0, 0, 11}));
    // The bounds grow by half the line's width: the end is 1.5 x 2 = 3 wide, so 1.5 is added to z
    // = 11.
    EXPECT_NEAR(line->WorldBounds().Max().z, 11.0f + 1.5f, 1e-5f);
}

TEST_F(RenderDataTest, RenderersForACameraAreCulledAndSorted) {
    engine::Camera::SetScreenSize(1000, 1000);
    auto* camera = Add<engine::Camera>("Camera", {0, 0, -10});
    // Clears bit 5 alone, so the camera sees the other layers but not layer 5.
    camera->cullingMask = ~(1 << 5);
    auto* back = Add<engine::MeshRenderer>("Back");
    auto* front = Add<engine::MeshRenderer>("Front");
    auto* hiddenLayer = Add<engine::MeshRenderer>("Layer5");
    auto* behind = Add<engine::MeshRenderer>("Behind", {0, 0, -20});
    auto* disabled = Add<engine::MeshRenderer>("Disabled");
    auto* line = Add<engine::LineRenderer>("Line");
    line->SetPositions({{-1, 0, 0}, {1, 0, 0}});
    back->sortingLayer = 1;
    front->sortingOrder = 2;
    line->sortingOrder = -1;
    hiddenLayer->GetNode()->SetLayer(5);
    disabled->SetEnabled(false);
    auto& system = engine.GetSystem<engine::RenderSystem>();
    std::vector<engine::Renderer*> drawn = system.RenderersFor(*camera);
    // The sorting layer decides first and the order within it second: line is (0, -1), front (0,
    // 2), back (1, 0). Back was created before front, so creation order alone would fail here.
    EXPECT_EQ(drawn, (std::vector<engine::Renderer*>{line, front, back}));
    // This list is not per camera, so the renderers on layer 5 and behind the camera still count.
    EXPECT_EQ(system.Renderers().size(), 5u);  // the disabled one is not listed
    (void)behind;
}

TEST_F(RenderDataTest, CamerasDrawInDepthOrderAndLightsAreListed) {
    auto* ui = Add<engine::Camera>("UiCamera");
    auto* world = Add<engine::Camera>("WorldCamera");
    ui->depth = 5.0f;
    auto* sun = Add<engine::Light>("Sun");
    auto& system = engine.GetSystem<engine::RenderSystem>();
    // The UI camera was created first, so only its higher depth can put it last.
    EXPECT_EQ(system.CamerasByDepth(), (std::vector<engine::Camera*>{world, ui}));
    EXPECT_EQ(system.Lights(), (std::vector<engine::Light*>{sun}));
    engine::DestroyImmediate(sun->GetNode());
    EXPECT_TRUE(system.Lights().empty());
}

TEST_F(RenderDataTest, RenderersStayInEnableOrderThroughManyJoinsAndLeaves) {
    std::vector<engine::MeshRenderer*> all;
    for (int i = 0; i < 40; ++i) all.push_back(Add<engine::MeshRenderer>("Mesh"));
    std::vector<engine::Renderer*> expected(all.begin(), all.end());
    auto& system = engine.GetSystem<engine::RenderSystem>();
    // Every third leaves, every fifth of those comes back (at the end), one is destroyed.
    for (size_t i = 0; i < all.size(); i += 3) {
        all[i]->SetEnabled(false);
        std::erase(expected, all[i]);
    }
    // Of 40 renderers, the 14 at indices 0, 3 to 39 have left. The other 26 must keep their order,
    // so a removal may not move the last entry into the gap.
    EXPECT_EQ(system.Renderers(), expected);
    for (size_t i = 0; i < all.size(); i += 15) {
        all[i]->SetEnabled(true);
        all[i]->SetEnabled(true);  // a second enable does not list it twice
        expected.push_back(all[i]);
    }
    // Index 1 is not a multiple of 3, so this renderer is still listed. It leaves the expected
    // list before it is destroyed, while its pointer is still valid.
    std::erase(expected, all[1]);
    engine::DestroyImmediate(all[1]->GetNode());
    EXPECT_EQ(system.Renderers(), expected);
    expected.push_back(Add<engine::MeshRenderer>("Late"));
    EXPECT_EQ(system.Renderers(), expected);
}

TEST_F(RenderDataTest, ParticleBoundsFollowTheParticles) {
    auto* fx = Add<engine::ParticleSystem>("Fx", {2, 0, 0});
    auto* drawn = fx->GetNode()->AddComponent<engine::ParticleSystemRenderer>();
    fx->rateOverTime = 0.0f;
    fx->startSpeed = 0.0f;
    fx->startSize = 1.0f;
    fx->shape = engine::ParticleShape::Point;
    fx->bursts = {engine::ParticleBurst{0.0f, 3}};
    engine.Step(1.0f / 60);
    engine::Bounds bounds = drawn->WorldBounds();
    // With a point shape and no speed the three particles sit on the node at x = 2, and a size of
    // 1 reaches 0.5 to each side.
    EXPECT_NEAR(glm::length(bounds.center - Vec3{2, 0, 0}), 0.0f, 1e-5f);
    EXPECT_NEAR(bounds.extents.x, 0.5f, 1e-5f);
    EXPECT_EQ(drawn->System(), fx);
}

TEST_F(RenderDataTest, InstantiateCopiesTheRenderData) {
    auto* fx = Add<engine::ParticleSystem>("Fx");
    fx->rateOverTime = 42.0f;
    fx->bursts = {engine::ParticleBurst{0.3f, 9}};
    auto* look = fx->GetNode()->AddComponent<engine::LookAtConstraint>();
    engine::Node* target = engine.GetScene().CreateNode("Target");
    // The target lies outside the copied node, so the copy must refer to the same target and not
    // to a duplicate.
    look->AddSource({target, 0.5f});
    engine::Node* copy = engine.GetScene().Instantiate(*fx->GetNode());
    auto* copiedFx = copy->GetComponent<engine::ParticleSystem>();
    ASSERT_NE(copiedFx, nullptr);
    EXPECT_FLOAT_EQ(copiedFx->rateOverTime, 42.0f);
    EXPECT_EQ(copiedFx->bursts.size(), 1u);
    EXPECT_TRUE(copiedFx->IsPlaying());
    auto* copiedLook = copy->GetComponent<engine::LookAtConstraint>();
    ASSERT_EQ(copiedLook->SourceCount(), 1);
    EXPECT_EQ(copiedLook->GetSource(0).sourceTransform.Get(), target);  // outside the copy: kept
    EXPECT_FLOAT_EQ(copiedLook->GetSource(0).weight, 0.5f);
}

// Content written to a scratch resource root: a material asset and a prefab drawing with it.
TEST_F(RenderDataTest, PrefabsDrawWithMaterialAssetsFromTheResourceRoot) {
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time out of each other's directory.
    fs::path root = fs::temp_directory_path() / ("kuji-render-" + std::to_string(::getpid()));
    fs::create_directories(root / "Materials");
    fs::create_directories(root / "Prefabs");
    // The stream is a temporary, so it is closed and its text written at the end of the statement,
    // before anything loads it.
    std::ofstream(root / "Materials" / "Red.json") << R"({"shader": "Standard", "colors": {"_Color": "#FF0000"}})";
    std::ofstream(root / "Prefabs" / "Crate.json") << R"({"name": "Crate", "components": [
        {"type": "MeshRenderer", "mesh": "Box", "size": [1, 2, 1], "materials": [{"asset": "Materials/Red"}]},
        {"type": "ParticleSystem", "rateOverTime": 0, "bursts": [{"time": 0, "count": 5}]}]})";
    {
        // The inner scope ends the resources' life before the directory is removed.
        engine::Resources resources(root);
        auto* crate = dynamic_cast<engine::Node*>(resources.Load("Prefabs/Crate"));
        ASSERT_NE(crate, nullptr);
        ASSERT_TRUE(resources.Errors().empty()) << resources.Errors().front().ToString();
        engine::Node* copy = engine.GetScene().Instantiate(*crate);
        auto* mesh = copy->GetComponent<engine::MeshRenderer>();
        ASSERT_NE(mesh, nullptr);
        // Pointers are compared: the prefab's copy must share the one loaded material, not own an
        // equal one.
        EXPECT_EQ(mesh->GetSharedMaterial(), resources.Load<engine::Material>("Materials/Red"));
        EXPECT_EQ(mesh->GetSharedMaterial()->MainColor(), engine::Color::red);
        engine.Step(1.0f / 60);
        EXPECT_EQ(copy->GetComponent<engine::ParticleSystem>()->ParticleCount(), 5);
        // The copy goes first, while the resources that loaded its material still exist.
        engine::DestroyImmediate(copy);
    }
    fs::remove_all(root);
}

}  // namespace
