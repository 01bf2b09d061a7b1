/*
 * Enrols a light in its render system while it is enabled, and declares its fields for
 * serialisation.
 */
#include "engine/render/Light.h"

#include "engine/core/Serialization.h"
#include "engine/render/RenderSystem.h"

namespace engine {

void Light::OnEnable() {
    system_ = RenderSystem::Of(*this);
    if (system_) system_->Add(this);
}

void Light::OnDisable() {
    if (system_) system_->Remove(this);
    // Forgets the system after leaving it, so a second disable does nothing and the next enable
    // looks it up again.
    system_ = nullptr;
}

KUJI_REGISTER_COMPONENT(Light) {
    RegisterEnum<LightType>({{"Directional", LightType::Directional}, {"Point", LightType::Point}, {"Spot", LightType::Spot}});
    type.Base<Component>()
        .Field("type", &Light::type)
        .Field("color", &Light::color)
        .Field("intensity", &Light::intensity)
        .Field("range", &Light::range)
        .Field("spotAngle", &Light::spotAngle);
}

}  // namespace engine
