/*
 * Turns its object toward the camera's current position on each update, and leaves the rotation
 * alone while there is no camera holder or camera.
 */
#include "game/projectiles/LookAtCam.h"

#include "engine/core/Serialization.h"
#include "engine/render/Camera.h"
#include "game/flow/Cam.h"

namespace kuji {

void LookAtCam::Update() {
    Cam* holder = cam();
    engine::Camera* camera = holder ? holder->vdCamera.Get() : nullptr;
    if (camera) GetNode()->LookAt(camera->GetNode()->Position());
}

KUJI_REGISTER_COMPONENT(LookAtCam) {
    type.Base<VDBehaviour>();
}

}  // namespace kuji
