/*
 * Checks how renderers share materials, make their own instances and read them from content, and
 * how tweens animate them. The fixture gives two renderers the same red material; a change to the
 * shared one must reach both, while asking a renderer for its own material gives it a private copy
 * that replaces the shared one in its slot. Content goes through the renderer's field reader,
 * which collects errors with the path of the field at fault. Several tests destroy a renderer to
 * show which materials go with it.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Serialization.h"
#include "engine/render/MeshRenderer.h"

namespace {

using engine::Color;
using engine::Json;
using engine::Material;
using engine::MeshRenderer;

class MaterialTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEcho(false);
        red = std::make_unique<Material>();
        red->SetName("Red");
        red->SetMainColor(Color::red);
        red->SetFloat("_Glossiness", 0.25f);
        first = engine.GetScene().CreateNode("A")->AddComponent<MeshRenderer>();
        second = engine.GetScene().CreateNode("B")->AddComponent<MeshRenderer>();
        first->SetSharedMaterial(red.get());
        second->SetSharedMaterial(red.get());
    }

    // Reads renderer fields as content would set them.
    std::vector<engine::ContentError> Read(MeshRenderer& renderer, const char* fields) {
        engine::LoadContext context;
        // File and path prefix only label errors: the prefix given to ReadFields below comes back
        // at the start of each error's jsonPath.
        context.file = "content/Test.json";
        // Knows a single asset. Any other path gives null, which is how the missing asset case
        // gets its error.
        context.loadAsset = [this](const std::string& path, std::string& error) -> engine::Object* {
            return path == "Materials/Red" ? red.get() : nullptr;
        };
        renderer.Type()->ReadFields(renderer, Json::parse(fields), context, "/components/0");
        return context.errors;
    }

    // Declared before the engine and so destroyed after it: the renderers are given only a raw
    // pointer to this material.
    std::unique_ptr<Material> red;
    engine::Engine engine;
    MeshRenderer* first = nullptr;
    MeshRenderer* second = nullptr;
};

TEST_F(MaterialTest, PerObjectMaterialIsACopyOnlyThatRendererSees) {
    // The first call copies the shared material and puts the copy in the slot, so later calls and
    // GetSharedMaterial return this same instance.
    Material* own = first->GetMaterial();
    ASSERT_NE(own, red.get());
    EXPECT_EQ(own->MainColor(), Color::red);  // starts as a copy of the shared one
    EXPECT_FLOAT_EQ(own->GetFloat("_Glossiness"), 0.25f);
    EXPECT_EQ(own->Name(), "Red (Instance)");
    own->SetMainColor(Color::green);
    EXPECT_EQ(red->MainColor(), Color::red);
    EXPECT_EQ(second->GetSharedMaterial(), red.get());
    EXPECT_EQ(first->GetMaterial(), own);  // made once
    EXPECT_EQ(first->GetSharedMaterial(), own);
}

TEST_F(MaterialTest, SharedMaterialChangesReachEveryUser) {
    first->GetSharedMaterial()->SetColor("_EmissionColor", Color::yellow);
    EXPECT_EQ(second->GetSharedMaterial()->GetColor("_EmissionColor"), Color::yellow);
    // This copy is made only now, after the change, so it starts out with the new colour.
    EXPECT_EQ(second->GetMaterial()->GetColor("_EmissionColor"), Color::yellow);
}

TEST_F(MaterialTest, MissingPropertiesReadEmptyAndAMaterialIsMadeWhenThereIsNone) {
    EXPECT_EQ(red->GetColor("_TintColor"), Color::clear);
    // A missing colour reads as clear, so only HasColor can tell it from one that was set to
    // clear.
    EXPECT_FALSE(red->HasColor("_TintColor"));
    EXPECT_EQ(red->GetFloat("_Intensity"), 0.0f);
    EXPECT_EQ(red->GetTexture("_MainTex"), "");
    auto* bare = engine.GetScene().CreateNode("C")->AddComponent<MeshRenderer>();
    EXPECT_EQ(bare->GetSharedMaterial(), nullptr);
    // With nothing to copy, a default material is made, so callers get one to edit even from a
    // bare renderer.
    Material* made = bare->GetMaterial();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Shader(), "Standard");
    EXPECT_EQ(made->MainColor(), Color::white);
}

// Only growth is required, not a step of one, so an edit may raise the version by more.
TEST_F(MaterialTest, VersionChangesWithEveryEdit) {
    uint64_t version = red->Version();
    red->SetTexture("_MainTex", "Pictures/Ripple");
    EXPECT_GT(red->Version(), version);
    version = red->Version();
    red->SetShader("Effects/DistortNormal");
    EXPECT_GT(red->Version(), version);
}

TEST_F(MaterialTest, ASharedMaterialHeldByItsRendererLivesWithIt) {
    auto made = std::make_shared<Material>("Effects/DistortNormal");
    engine::Ref<Material> ref(made.get());
    // Handing over the shared pointer makes the renderer the only owner, while ref just observes.
    // Destroying the node must therefore end the material and empty ref.
    first->SetSharedMaterial(std::move(made));
    EXPECT_TRUE(ref);
    EXPECT_EQ(first->GetSharedMaterial()->Shader(), "Effects/DistortNormal");
    engine::DestroyImmediate(first->GetNode());
    EXPECT_FALSE(ref);
}

TEST_F(MaterialTest, SharedMaterialsByArrayReplaceEverySlot) {
    Material blue;
    blue.SetMainColor(Color::blue);
    // Replaces the fixture's single slot with two, in the order given.
    first->SetSharedMaterials({&blue, red.get()});
    ASSERT_EQ(first->MaterialCount(), 2u);
    auto own = first->GetMaterials();
    // Slot 1 came from the red material, but GetMaterials handed out per-renderer copies, so
    // neither source may change.
    own[1]->SetMainColor(Color::gray);
    EXPECT_EQ(red->MainColor(), Color::red);
    EXPECT_EQ(blue.MainColor(), Color::blue);
    EXPECT_EQ(first->GetSharedMaterials()[0]->MainColor(), Color::blue);
}

TEST_F(MaterialTest, ContentSetsSlotsByAssetOrInPlace) {
    // One slot of each kind: a loaded asset, a material described in place, and null, which keeps
    // its position as an empty slot instead of being dropped.
    auto errors = Read(*first, R"({"materials": [
        {"asset": "Materials/Red"},
        {"shader": "Unlit", "colors": {"_Color": "#00FF00", "_EmissionColor": [1, 0, 0]},
         "floats": {"_Intensity": 2}, "textures": {"_MainTex": "Pictures/Leaf"}},
        null]})");
    ASSERT_TRUE(errors.empty()) << errors.front().ToString();
    ASSERT_EQ(first->MaterialCount(), 3u);
    EXPECT_EQ(first->GetSharedMaterials()[0], red.get());
    Material* inPlace = first->GetSharedMaterials()[1];
    ASSERT_NE(inPlace, nullptr);
    EXPECT_EQ(inPlace->Shader(), "Unlit");
    EXPECT_EQ(inPlace->MainColor(), Color::green);
    EXPECT_EQ(inPlace->GetColor("_EmissionColor"), Color::red);
    EXPECT_FLOAT_EQ(inPlace->GetFloat("_Intensity"), 2.0f);
    EXPECT_EQ(inPlace->GetTexture("_MainTex"), "Pictures/Leaf");
    EXPECT_EQ(first->GetSharedMaterials()[2], nullptr);
}

TEST_F(MaterialTest, CopiesShareInPlaceMaterialsButMakeTheirOwnInstances) {
    Read(*first, R"({"materials": [{"colors": {"_Color": "#0000FF"}}]})");
    // Makes the instance before the node is copied, so that the copy has an instance, not the
    // material from content, to refer to.
    Material* original = first->GetMaterial();
    original->SetMainColor(Color::yellow);
    auto* copy = engine.GetScene().Instantiate(*first->GetNode())->GetComponent<MeshRenderer>();
    // The copy refers to what the original refers to, the original's own instance included...
    EXPECT_EQ(copy->GetSharedMaterial(), original);
    // ...but its own per-object material is a new copy.
    Material* copied = copy->GetMaterial();
    EXPECT_NE(copied, original);
    copied->SetMainColor(Color::black);
    EXPECT_EQ(original->MainColor(), Color::yellow);
    // Ends the renderer whose instance was copied from; the copy's own material must not depend on
    // it.
    engine::DestroyImmediate(first->GetNode());
    EXPECT_EQ(copied->MainColor(), Color::black);
}

// Faulty content and the error it must give. The path has to match exactly, the message only has
// to contain the given text.
struct BadMaterial {
    const char* name;
    const char* fields;
    const char* path;
    const char* message;
};

void PrintTo(const BadMaterial& c, std::ostream* os) { *os << c.name; }

class MaterialContentErrors : public MaterialTest, public ::testing::WithParamInterface<BadMaterial> {};

TEST_P(MaterialContentErrors, NameTheField) {
    auto errors = Read(*first, GetParam().fields);
    // Asserted, because the checks below read the first error and an empty list has none.
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.front().jsonPath, GetParam().path) << errors.front().ToString();
    EXPECT_NE(errors.front().message.find(GetParam().message), std::string::npos) << errors.front().ToString();
}

// Paths lead to the innermost value at fault: a bad colour is reported at its key under colors, a
// slot that is no object at the slot itself.
INSTANTIATE_TEST_SUITE_P(
    Table, MaterialContentErrors,
    ::testing::Values(
        BadMaterial{"MissingAsset", R"({"materials": [{"asset": "Materials/Nope"}]})", "/components/0/materials/0",
                    "Materials/Nope"},
        BadMaterial{"BadColour", R"({"materials": [{"colors": {"_Color": "red"}}]})",
                    "/components/0/materials/0/colors/_Color", "expected a colour"},
        BadMaterial{"BadFloat", R"({"materials": [{"floats": {"_Intensity": "high"}}]})",
                    "/components/0/materials/0/floats/_Intensity", "expected a number"},
        BadMaterial{"BadTexture", R"({"materials": [{"textures": {"_MainTex": 3}}]})",
                    "/components/0/materials/0/textures/_MainTex", "expected a picture name"},
        BadMaterial{"UnknownMember", R"({"materials": [{"colour": {}}]})", "/components/0/materials/0/colour",
                    "unknown field"},
        BadMaterial{"NotASlot", R"({"materials": [5]})", "/components/0/materials/0", "expected a reference"},
        BadMaterial{"MeshKind", R"({"mesh": "Torus"})", "/components/0/mesh", "expected one of Box, Sphere"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

#include "engine/render/RenderTweens.h"
#include "engine/tween/Tweening.h"

namespace {

// The tweens write to the renderer's own instance, so the shared red material must stay red
// throughout.
TEST_F(MaterialTest, ColourTweensReachTheirEndAndDieWithTheMaterial) {
    Material* own = first->GetMaterial();
    engine::tween::MaterialColor(own, Color::green, 0.5f).SetEase(engine::tween::Ease::Linear);
    engine::tween::MaterialColor(own, "_EmissionColor", Color::red, 0.25f);
    engine::tween::MaterialFloat(own, "_Intensity", 2.0f, 0.5f);
    engine.RunFor(0.25f);
    // After 0.25 s of 0.5 s a linear blend from (1, 0, 0) to (0, 1, 0) is at about (0.5, 0.5, 0).
    // The emission tween lasts only 0.25 s and has to be finished already.
    EXPECT_NEAR(own->MainColor().r, 0.5f, 0.05f);  // red to green, half way
    EXPECT_NEAR(own->MainColor().g, 0.5f, 0.05f);
    EXPECT_EQ(own->GetColor("_EmissionColor"), Color::red);
    // Goes past the end at 0.5 s, so the final values must be met exactly, without overshooting.
    engine.RunFor(0.3f);
    EXPECT_EQ(own->MainColor(), Color::green);
    EXPECT_FLOAT_EQ(own->GetFloat("_Intensity"), 2.0f);
    EXPECT_EQ(red->MainColor(), Color::red);

    engine::tween::Tween fade = engine::tween::MaterialFade(own, 0.0f, 1.0f);
    engine.RunFor(0.1f);
    EXPECT_TRUE(fade.IsActive());
    engine::DestroyImmediate(first->GetNode());  // the instance goes with its renderer
    // The fade had most of its second left when its material was destroyed, so the engine now has
    // to get through frames with a tween whose target is gone.
    engine.RunFor(1.2f);
    EXPECT_FALSE(fade.IsActive());
}

}  // namespace
