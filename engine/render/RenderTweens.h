#pragma once
// Tween shortcuts for materials, on the generic getter/setter tween:
//   tween::MaterialColor(renderer->GetMaterial(), Color::green, 0.5f);
//   tween::MaterialColor(cap, "_EmissionColor", Color::green, 0.25f).SetEase(Ease::Linear);
// The material is the tween's target: Kill(material) finds these, and they die quietly with it.
#include <string>

#include "engine/render/Material.h"
#include "engine/tween/Tween.h"

namespace engine::tween {

Tween MaterialColor(Material* material, const Color& end, float duration);  // the main colour "_Color"
Tween MaterialColor(Material* material, std::string property, const Color& end, float duration);
// The alpha of a colour property, the rest of the colour untouched.
Tween MaterialFade(Material* material, float alpha, float duration, std::string property = Material::kMainColor);
Tween MaterialFloat(Material* material, std::string property, float end, float duration);

}  // namespace engine::tween
