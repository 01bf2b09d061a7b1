/*
 * Casts a ray of unlimited length through the middle of the camera's view on each update and moves
 * the object to the point it hits. Only colliders on the enemy layer count, so scenery in front
 * doesn't stop the ray.
 */
#include "game/projectiles/PositionAtAim.h"

#include <optional>

#include "engine/core/Layers.h"
#include "engine/core/Serialization.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "game/flow/Cam.h"

namespace kuji {

void PositionAtAim::Update() {
    Cam* holder = cam();
    engine::Camera* camera = holder ? holder->vdCamera.Get() : nullptr;
    if (!camera) return;
    // Viewport coordinates run from 0 to 1, so 0.5 on both axes is the centre at any resolution.
    engine::Ray ray = camera->ViewportPointToRay({0.5f, 0.5f, 0.0f});
    std::optional<engine::RaycastHit> hit = engine::Physics::Raycast(
        ray.origin, ray.direction, engine::PhysicsWorld::kInfinity, engine::Layers::GetMask(AIM_LAYER));
    // With nothing under the aim the object keeps its last position and rotation.
    if (!hit) return;
    engine::Node& self = *GetNode();
    self.SetPosition(hit->point);
    self.SetRotation(self.Rotation() * engine::math::FromToRotation(self.Up(), hit->normal));
}

KUJI_REGISTER_COMPONENT(PositionAtAim) {
    type.Base<VDBehaviour>();
}

}  // namespace kuji
