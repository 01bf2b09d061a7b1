/*
 * Records the configured scale, tweens up to it from a small random one, and pushes against
 * gravity at every physics step.
 */
#include "game/projectiles/Bubble.h"

#include "engine/core/Serialization.h"
#include "engine/math/Random.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tweening.h"

namespace kuji {

void Bubble::Awake() {
    VDBehaviour::Awake();
    _rigidbody = GetNode()->GetComponent<engine::Rigidbody>();
    // Read before Start overwrites the scale, because the tween needs it as its target.
    _initialScale = GetNode()->LocalScale();
}

void Bubble::Start() {
    // The starting size is absolute, 0.15 to 0.25 on each axis, whatever the configured scale is.
    GetNode()->SetLocalScale(engine::Vec3{engine::Random::Range(START_SCALE_MIN, START_SCALE_MAX)});
    engine::tween::Scale(GetNode(), _initialScale, engine::Random::Range(GROW_MIN, GROW_MAX));
}

void Bubble::FixedUpdate() {
    // For a body of mass 1 this cancels gravity exactly.
    if (engine::Rigidbody* body = _rigidbody.Get()) body->AddForce(-engine::Physics::Gravity());
}

KUJI_REGISTER_COMPONENT(Bubble) {
    type.Base<VDBehaviour>();
}

}  // namespace kuji
