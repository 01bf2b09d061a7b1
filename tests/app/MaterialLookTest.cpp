/*
 * Checks how MaterialLook::Of turns a material's shader name and properties into values for
 * drawing: flags for unlit, additive, transparent and distortion, along with colour, emission,
 * picture, blob radius and distortion strength. The tests fill a Material, call Of and compare the
 * result, calling it again after a property changes. Unset properties and a null material have
 * defaults of their own, which are checked too.
 */
#include "app/MaterialLook.h"

#include <gtest/gtest.h>

#include "engine/render/Material.h"

namespace kuji::app {
namespace {

// One row of the table below: a shader name and main colour, with the flags expected from the
// pair.
struct LookCase {
    const char* shader;
    engine::Color color;
    bool unlit, additive, transparent;
};

TEST(AppMaterialLook, ShaderNamesAndAlphaDecideHowAMaterialIsDrawn) {
    const engine::Color opaque{0.2f, 0.4f, 0.6f, 1.0f};
    const engine::Color faded{0.2f, 0.4f, 0.6f, 0.5f};
    // Either the name or the alpha is enough for transparency: "Standard" needs alpha 0.5 for it,
    // while "Unlit/Transparent" has it at alpha 1. An additive material counts as transparent as
    // well.
    const LookCase cases[] = {
        {"Standard", opaque, false, false, false},
        {"Standard", faded, false, false, true},  // alpha alone makes it see-through
        {"Unlit/Color", opaque, true, false, false},
        {"Unlit/Transparent", opaque, true, false, true},
        {"Particles/Additive", opaque, true, true, true},
        {"Legacy Shaders/Particles/Alpha Blended", opaque, true, false, true},
        {"Mobile/Diffuse", opaque, false, false, false},
        {"Custom/FADE", opaque, false, false, true},  // any case
    };
    for (const LookCase& c : cases) {
        engine::Material material(c.shader);
        material.SetMainColor(c.color);
        MaterialLook look = MaterialLook::Of(&material);
        EXPECT_EQ(look.unlit, c.unlit) << c.shader;
        EXPECT_EQ(look.additive, c.additive) << c.shader;
        EXPECT_EQ(look.transparent, c.transparent) << c.shader << " alpha " << c.color.a;
        EXPECT_EQ(look.color, c.color) << c.shader;
    }
}

TEST(AppMaterialLook, TheTintMultipliesTheMainColour) {
    engine::Material tinted("Particles/Additive");
    tinted.SetColor("_TintColor", {1.0f, 0.5f, 0.0f, 0.5f});
    EXPECT_EQ(MaterialLook::Of(&tinted).color, (engine::Color{1.0f, 0.5f, 0.0f, 0.5f}));
    // Multiplied per channel, alpha included: (0.5 * 1, 1 * 0.5, 1 * 0, 1 * 0.5) gives (0.5, 0.5,
    // 0, 0.5).
    tinted.SetMainColor({0.5f, 1.0f, 1.0f, 1.0f});
    EXPECT_EQ(MaterialLook::Of(&tinted).color, (engine::Color{0.5f, 0.5f, 0.0f, 0.5f}));

    engine::Material plain("Standard");
    EXPECT_EQ(MaterialLook::Of(&plain).color, engine::Color::white) << "no colour set is white, not clear";
    EXPECT_FALSE(MaterialLook::Of(&plain).transparent);

    // A null material is accepted and looks like an opaque white one.
    MaterialLook none = MaterialLook::Of(nullptr);
    EXPECT_EQ(none.color, engine::Color::white);
    EXPECT_FALSE(none.transparent);
}

TEST(AppMaterialLook, EmissionPictureAndBlobRadiusAreRead) {
    engine::Material material("Standard");
    material.SetColor("_EmissionColor", {0.5f, 0.25f, 0.0f, 1.0f});
    material.SetTexture("_MainTex", "Pictures/Coin");
    material.SetFloat("_BlobShadow", 0.8f);
    MaterialLook look = MaterialLook::Of(&material);
    EXPECT_EQ(look.emission, (engine::Vec3{0.5f, 0.25f, 0.0f}));
    EXPECT_EQ(look.picture, "Pictures/Coin");
    EXPECT_FLOAT_EQ(look.blobRadius, 0.8f);

    // Negative radii are raised to 0, so code that uses the look gets no negative size from this
    // property.
    material.SetFloat("_BlobShadow", -3.0f);
    EXPECT_EQ(MaterialLook::Of(&material).blobRadius, 0.0f) << "a negative radius casts nothing";
}

TEST(AppMaterialLook, DistortionMaterialsGoWithTheTransparentOnesAndCarryTheirStrength) {
    engine::Material ripple("Effects/DistortNormal");
    ripple.SetColor("_Color", {1.0f, 0.7f, 0.4f, 0.15f});
    ripple.SetFloat("_Intensity", 0.5f);
    ripple.SetFloat("_Threshold", 0.2f);
    MaterialLook look = MaterialLook::Of(&ripple);
    EXPECT_TRUE(look.distortion);
    EXPECT_TRUE(look.transparent) << "drawn after the opaque meshes it moves";
    EXPECT_FLOAT_EQ(look.intensity, 0.5f);
    EXPECT_FLOAT_EQ(look.threshold, 0.2f);

    // With no colour set the alpha is that of opaque white, so here the transparency comes from
    // the shader name and not from the alpha.
    engine::Material bare("Effects/DistortNormal");
    EXPECT_TRUE(MaterialLook::Of(&bare).transparent) << "an opaque colour does not make it a plain mesh";
    EXPECT_EQ(MaterialLook::Of(&bare).intensity, 0.0f) << "no strength set moves nothing";
    EXPECT_FALSE(MaterialLook::Of(&ripple).additive);
    // The shader name decides about distortion; an _Intensity on another shader does not switch it
    // on.
    engine::Material plain("Standard");
    plain.SetFloat("_Intensity", 2.0f);
    EXPECT_FALSE(MaterialLook::Of(&plain).distortion);
}

}  // namespace
}  // namespace kuji::app
