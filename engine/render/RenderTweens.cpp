/*
 * Animates material properties by giving the generic To tween a getter and a setter for the named
 * property. The lambdas hold their own copy of the name but only a raw pointer to the material,
 * which must be valid whenever they run.
 */
#include "engine/render/RenderTweens.h"

#include "engine/tween/ValueTweens.h"

namespace engine::tween {

Tween MaterialColor(Material* material, const Color& end, float duration) {
    return MaterialColor(material, Material::kMainColor, end, duration);
}

Tween MaterialColor(Material* material, std::string property, const Color& end, float duration) {
    return To(
        material, [material, property] { return material->GetColor(property); },
        [material, property](const Color& value) { material->SetColor(property, value); }, end, duration);
}

Tween MaterialFade(Material* material, float alpha, float duration, std::string property) {
    // The setter rereads the colour on each write and replaces only alpha, so changes made to red,
    // green or blue during the fade are kept.
    return To(
        material, [material, property] { return material->GetColor(property).a; },
        [material, property](float value) { material->SetColor(property, material->GetColor(property).WithAlpha(value)); },
        alpha, duration);
}

Tween MaterialFloat(Material* material, std::string property, float end, float duration) {
    return To(
        material, [material, property] { return material->GetFloat(property); },
        [material, property](float value) { material->SetFloat(property, value); }, end, duration);
}

}  // namespace engine::tween
