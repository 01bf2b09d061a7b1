/*
 * Every frame adds to m_Time and derives the scale and the ripple's strength from the share of
 * m_Duration that has passed. Destruction is requested in the update after that share reaches 1,
 * so the end scale is reached first.
 */
#include "game/projectiles/Firewave.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Serialization.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "game/flow/Cam.h"
#include "game/projectiles/ShockwaveEffect.h"

namespace kuji {

void Firewave::Start() { GetNode()->SetLocalScale(engine::Vec3{m_StartScale}); }

void Firewave::Update() {
    // The rest of the frame still runs: the object only goes at the frame's end.
    if (m_Time >= m_Duration) engine::Destroy(GetNode());
    FaceCamera();
    m_Time += engine::Time::DeltaTime();
    // The clamp stops a long frame from growing the ring past m_EndScale, and a duration of zero
    // yields 1 instead of a division by zero.
    float t = m_Duration > 0.0f ? std::clamp(m_Time / m_Duration, 0.0f, 1.0f) : 1.0f;
    GetNode()->SetLocalScale(engine::Vec3{engine::math::LerpUnclamped(m_StartScale, m_EndScale, t)});
    // Half a sine wave: with an intensity of 0.5 the ripple is 0 at the start, 0.5 at half time
    // and 0 again at the end.
    if (auto* ripple = GetNode()->GetComponent<Shockwave::ShockwaveEffect>())
        ripple->intensity = std::sin(t * engine::math::kPi) * m_Intensity;
}

void Firewave::FaceCamera() {
    Cam* holder = cam();
    engine::Camera* camera = holder ? holder->vdCamera.Get() : nullptr;
    if (camera) GetNode()->LookAt(camera->GetNode()->Position());
}

KUJI_REGISTER_COMPONENT(Firewave) {
    type.Base<VDBehaviour>()
        .Field("m_StartScale", &Firewave::m_StartScale)
        .Field("m_EndScale", &Firewave::m_EndScale)
        .Field("m_Intensity", &Firewave::m_Intensity)
        .Field("m_Duration", &Firewave::m_Duration)
        .Field("m_Time", &Firewave::m_Time);
}

}  // namespace kuji
