/*
 * Looks up the collider once in Awake, then on each OnEnable schedules a callback that disables it
 * after `delay` seconds; nothing here turns it on again.
 */
#include "game/enemies/DeactivateCollider.h"

#include "engine/core/Serialization.h"
#include "engine/physics/Collider.h"

namespace kuji {

void DeactivateCollider::Awake() {
    VDBehaviour::Awake();
    _collider = GetComponent<engine::Collider>();
}

void DeactivateCollider::OnEnable() {
    InvokeCallback(delay, [this] {
        if (engine::Collider* collider = _collider.Get()) collider->SetEnabled(false);
    });
}

KUJI_REGISTER_COMPONENT(DeactivateCollider) {
    type.Base<VDBehaviour>().Field("delay", &DeactivateCollider::delay);
}

}  // namespace kuji
