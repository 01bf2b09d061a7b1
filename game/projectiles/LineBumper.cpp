/*
 * Slides the z of the sphere collider's centre to 1.0 over 0.2 seconds as soon as the object
 * awakes, then schedules the parent node for destruction one second later. Without a collider
 * neither step happens, so the parent is left in place.
 */
#include "game/projectiles/LineBumper.h"

#include "engine/core/Engine.h"
#include "engine/core/Serialization.h"
#include "engine/physics/SphereCollider.h"
#include "engine/tween/Tweening.h"

namespace kuji {

namespace tween = engine::tween;

void LineBumper::Awake() {
    VDBehaviour::Awake();
    engine::SphereCollider* sphere = sphereCollider.Get();
    if (!sphere) return;
    engine::Node* owner = GetNode()->Parent();
    tween::To(
        sphere, [sphere] { return sphere->Center().z; },
        [sphere](float z) { sphere->SetCenter({sphere->Center().x, sphere->Center().y, z}); }, SWEEP_END,
        SWEEP_DURATION)
        .SetEase(tween::Ease::Linear)
        .OnComplete([owner = engine::Ref<engine::Node>(owner)] {
            // The parent is held through a Ref and looked up only when the sweep ends, so one that
            // is already gone by then is skipped.
            if (engine::Node* parent = owner.Get()) engine::Destroy(parent, LINGER_AFTER_SWEEP);
        });
}

KUJI_REGISTER_COMPONENT(LineBumper) {
    type.Base<VDBehaviour>().Field("sphereCollider", &LineBumper::sphereCollider);
}

}  // namespace kuji
