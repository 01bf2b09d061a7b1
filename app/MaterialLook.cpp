/*
 * Reduces an engine material to the plain values needed to draw it. Properties are read first,
 * then the lower-cased shader name is searched for keywords, and a property the material lacks
 * leaves the default in place.
 */
#include "app/MaterialLook.h"

#include <algorithm>
#include <cctype>

#include "engine/render/Material.h"

namespace kuji::app {
namespace {

// Matches anywhere in the name, and `word` has to be lower case because the name already is.
bool Mentions(const std::string& lowerName, const char* word) { return lowerName.find(word) != std::string::npos; }

}  // namespace

MaterialLook MaterialLook::Of(const engine::Material* material) {
    MaterialLook look;
    if (!material) return look;
    if (material->HasColor("_Color")) look.color = material->GetColor("_Color");
    if (material->HasColor("_TintColor")) {
        engine::Color tint = material->GetColor("_TintColor");
        // Alpha multiplies too: 0.5 tinted by 0.5 gives 0.25, which makes the material transparent
        // below.
        look.color = {look.color.r * tint.r, look.color.g * tint.g, look.color.b * tint.b, look.color.a * tint.a};
    }
    if (material->HasColor("_EmissionColor")) {
        engine::Color e = material->GetColor("_EmissionColor");
        look.emission = {e.r, e.g, e.b};
    }
    if (material->HasTexture("_MainTex")) look.picture = material->GetTexture("_MainTex");
    if (material->HasFloat("_BlobShadow")) look.blobRadius = std::max(0.0f, material->GetFloat("_BlobShadow"));

    std::string shader = material->Shader();
    std::transform(shader.begin(), shader.end(), shader.begin(), [](unsigned char c) { return std::tolower(c); });
    look.unlit = Mentions(shader, "unlit") || Mentions(shader, "particles");
    look.additive = Mentions(shader, "additive");
    look.distortion = Mentions(shader, "distort");
    if (look.distortion) {
        if (material->HasFloat("_Intensity")) look.intensity = material->GetFloat("_Intensity");
        if (material->HasFloat("_Threshold")) look.threshold = material->GetFloat("_Threshold");
    }
    // Comes last because it depends on the tinted colour and the flags above. The margin under 1
    // keeps rounding in the product from turning an opaque material transparent.
    look.transparent = look.distortion || look.additive || Mentions(shader, "transparent") || Mentions(shader, "fade") ||
                       Mentions(shader, "alpha") || look.color.a < 0.999f;
    return look;
}

}  // namespace kuji::app
