/*
 * Holds a rigid body's settings and requests and carries them to its Bullet body. Settings are
 * stored and flagged for the next sync, while forces, torques and moves pile up in pending fields
 * that the step applies. Velocity, sleep and wake calls act on the Bullet body directly when there
 * is one. Without one, velocities are kept in the component instead.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/Engine.h"
#include "engine/core/Serialization.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/internal/BulletConvert.h"
#include "engine/physics/internal/BulletScene.h"

namespace engine {

namespace {

// Keeps the division in AddForce finite. A mass of 0, below 0 or NaN counts as 1e-4, so a force of
// 1 then gives an acceleration of 10000.
float SafeMass(float mass) { return mass > 1e-4f ? mass : 1e-4f; }

// Null when the component has no world or when the world holds no Bullet body for it, so callers
// must handle both cases.
btRigidBody* SimulatedBody(PhysicsWorld* world, const Rigidbody* body) {
    return world ? world->Internals().BodyOf(body) : nullptr;
}

}  // namespace

Rigidbody::~Rigidbody() {
    if (world_) world_->Internals().RemoveBody(this);
}

void Rigidbody::OnEnable() {
    Scene* scene = GetNode() ? GetNode()->GetScene() : nullptr;
    Engine* engine = scene ? scene->GetEngine() : nullptr;
    // Outside an engine the body is not added, and AddForce and AddTorque drop their calls.
    if (!engine) return;
    world_ = &engine->GetSystem<PhysicsWorld>();
    world_->Internals().AddBody(this);
}

void Rigidbody::OnDisable() {
    if (world_) world_->Internals().RemoveBody(this);
    // Drops requests not yet applied; otherwise a push or move from before the disable would take
    // effect after the body is enabled again.
    pendingDeltaV_ = pendingAcceleration_ = pendingTorque_ = Vec3{0.0f};
    pendingTorqueImpulse_ = pendingDeltaOmega_ = pendingAngularAcceleration_ = Vec3{0.0f};
    hasPendingForces_ = hasMovePosition_ = hasMoveRotation_ = false;
}

// Like the setters after it, sends no notice when the value is unchanged. The mass is stored as
// given; the lower limit is applied where it is divided by.
void Rigidbody::SetMass(float mass) {
    if (mass == mass_) return;
    mass_ = mass;
    MarkChanged();
}

void Rigidbody::SetDrag(float drag) {
    if (drag == drag_) return;
    drag_ = drag;
    MarkChanged();
}

void Rigidbody::SetAngularDrag(float angularDrag) {
    if (angularDrag == angularDrag_) return;
    angularDrag_ = angularDrag;
    MarkChanged();
}

void Rigidbody::SetUseGravity(bool useGravity) {
    if (useGravity == useGravity_) return;
    useGravity_ = useGravity;
    MarkChanged();
}

void Rigidbody::SetKinematic(bool isKinematic) {
    if (isKinematic == isKinematic_) return;
    isKinematic_ = isKinematic;
    MarkChanged();
}

void Rigidbody::SetConstraints(RigidbodyConstraints constraints) {
    if (constraints == constraints_) return;
    constraints_ = constraints;
    MarkChanged();
}

void Rigidbody::SetCollisionDetection(CollisionDetectionMode mode) {
    if (mode == collisionDetection_) return;
    collisionDetection_ = mode;
    MarkChanged();
}

void Rigidbody::MarkChanged() {
    if (world_) world_->Internals().BodyChanged(slot_);
}

// Reads the simulation's live value when there is a body, so it changes with each step;
// `velocity_` is the fallback.
Vec3 Rigidbody::Velocity() const {
    if (btRigidBody* body = SimulatedBody(world_, this)) return ToVec(body->getLinearVelocity());
    return velocity_;
}

void Rigidbody::SetVelocity(const Vec3& velocity) {
    btRigidBody* body = SimulatedBody(world_, this);
    if (!body) {
        velocity_ = velocity;
        return;
    }
    // A kinematic body takes its velocity from its moves, so a written one is ignored.
    if (body->isKinematicObject()) return;
    // Bullet does not apply the factor when a velocity is set, so frozen axes are zeroed here:
    // with factor (1, 0, 1), (3, 5, 2) becomes (3, 0, 2).
    body->setLinearVelocity(ToBt(velocity) * body->getLinearFactor());
    // A sleeping body is not moved by the simulation, so it has to be woken for the new velocity
    // to show.
    body->activate(true);
}

Vec3 Rigidbody::AngularVelocity() const {
    if (btRigidBody* body = SimulatedBody(world_, this)) return ToVec(body->getAngularVelocity());
    return angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vec3& angularVelocity) {
    btRigidBody* body = SimulatedBody(world_, this);
    if (!body) {
        angularVelocity_ = angularVelocity;
        return;
    }
    if (body->isKinematicObject()) return;
    body->setAngularVelocity(ToBt(angularVelocity) * body->getAngularFactor());
    body->activate(true);
}

Vec3 Rigidbody::Position() const { return GetNode()->Position(); }

Quat Rigidbody::Rotation() const { return GetNode()->Rotation(); }

// Sorts the push into two sums: one the step multiplies by dt, one it adds whole. For mass 2, a
// Force of 10 adds 5 to the acceleration, which is 0.1 of velocity at dt 0.02, while an Impulse of
// 10 adds 5 of velocity. The mass is divided out now, so a later SetMass does not change what is
// queued.
void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
    if (!world_) return;
    switch (mode) {
        case ForceMode::Force: pendingAcceleration_ += force / SafeMass(mass_); break;
        case ForceMode::Acceleration: pendingAcceleration_ += force; break;
        case ForceMode::Impulse: pendingDeltaV_ += force / SafeMass(mass_); break;
        case ForceMode::VelocityChange: pendingDeltaV_ += force; break;
    }
    hasPendingForces_ = true;
}

// The direction is turned to world space now; turning the node before the step does not turn the
// push.
void Rigidbody::AddRelativeForce(const Vec3& localForce, ForceMode mode) {
    AddForce(GetNode()->TransformDirection(localForce), mode);
}

// Keeps one sum per mode, because the modes differ in whether dt and the inertia tensor apply and
// neither is applied here.
void Rigidbody::AddTorque(const Vec3& torque, ForceMode mode) {
    if (!world_) return;
    switch (mode) {
        case ForceMode::Force: pendingTorque_ += torque; break;
        case ForceMode::Acceleration: pendingAngularAcceleration_ += torque; break;
        case ForceMode::Impulse: pendingTorqueImpulse_ += torque; break;
        case ForceMode::VelocityChange: pendingDeltaOmega_ += torque; break;
    }
    hasPendingForces_ = true;
}

void Rigidbody::AddRelativeTorque(const Vec3& localTorque, ForceMode mode) {
    AddTorque(GetNode()->TransformDirection(localTorque), mode);
}

void Rigidbody::AddExplosionForce(float force, const Vec3& centre, float radius, float upwardsModifier,
                                  ForceMode mode) {
    if (!world_) return;
    btRigidBody* body = SimulatedBody(world_, this);
    // Uses the simulated centre of mass, or the node's position while there is no Bullet body.
    Vec3 position = body ? ToVec(body->getCenterOfMassPosition()) : GetNode()->Position();
    float distance = glm::length(position - centre);
    float falloff = 1.0f;
    if (radius > 0.0f) {
        // Range and falloff use the unshifted centre; the upward shift changes the direction only.
        if (distance > radius) return;
        falloff = 1.0f - distance / radius;
    }
    // Example: body at (4, 0, 0), centre at the origin, modifier 3, force 100, radius 10. The
    // falloff is 1 - 4/10 = 0.6, `away` is (4, 3, 0) with length 5, and the push is 60 along (0.8,
    // 0.6, 0), or (48, 36, 0).
    Vec3 away = position - (centre - Vec3{0.0f, upwardsModifier, 0.0f});
    float length = glm::length(away);
    // A body right at the shifted centre has no direction away from it, so it is pushed straight
    // up instead of dividing by almost 0.
    Vec3 direction = length > 1e-6f ? away / length : Vec3{0.0f, 1.0f, 0.0f};
    AddForce(direction * (force * falloff), mode);
}

// Calls do not add up: the last one before the step wins. Position and rotation have separate
// flags, so either can be requested alone.
void Rigidbody::MovePosition(const Vec3& position) {
    movePosition_ = position;
    hasMovePosition_ = true;
}

void Rigidbody::MoveRotation(const Quat& rotation) {
    moveRotation_ = rotation;
    hasMoveRotation_ = true;
}

void Rigidbody::Sleep() {
    btRigidBody* body = SimulatedBody(world_, this);
    if (!body || body->isKinematicObject()) return;
    // Both velocities are cleared first, or the body would carry on with its old motion once
    // woken.
    body->setLinearVelocity(btVector3(0, 0, 0));
    body->setAngularVelocity(btVector3(0, 0, 0));
    body->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    if (btRigidBody* body = SimulatedBody(world_, this)) body->activate(true);
}

// A component without a Bullet body counts as not sleeping.
bool Rigidbody::IsSleeping() const {
    btRigidBody* body = SimulatedBody(world_, this);
    return body && !body->isActive();
}

KUJI_REGISTER_COMPONENT(Rigidbody) {
    RegisterEnum<ForceMode>({{"Force", ForceMode::Force},
                             {"Acceleration", ForceMode::Acceleration},
                             {"Impulse", ForceMode::Impulse},
                             {"VelocityChange", ForceMode::VelocityChange}});
    using C = RigidbodyConstraints;
    RegisterEnum<C>({{"None", C::None},
                     {"FreezePositionX", C::FreezePositionX},
                     {"FreezePositionY", C::FreezePositionY},
                     {"FreezePositionZ", C::FreezePositionZ},
                     {"FreezeRotationX", C::FreezeRotationX},
                     {"FreezeRotationY", C::FreezeRotationY},
                     {"FreezeRotationZ", C::FreezeRotationZ},
                     {"FreezePosition", C::FreezePosition},
                     {"FreezeRotation", C::FreezeRotation},
                     {"FreezeAll", C::FreezeAll}});
    RegisterEnum<CollisionDetectionMode>(
        {{"Discrete", CollisionDetectionMode::Discrete}, {"Continuous", CollisionDetectionMode::Continuous}});
    // Only settings are registered; velocities and pending requests are not. The fields name the
    // setters, so a write through them also notifies the world.
    type.Base<Component>()
        .Field("mass", &Rigidbody::Mass, &Rigidbody::SetMass)
        .Field("drag", &Rigidbody::Drag, &Rigidbody::SetDrag)
        .Field("angularDrag", &Rigidbody::AngularDrag, &Rigidbody::SetAngularDrag)
        .Field("useGravity", &Rigidbody::UseGravity, &Rigidbody::SetUseGravity)
        .Field("isKinematic", &Rigidbody::IsKinematic, &Rigidbody::SetKinematic)
        .Field("constraints", &Rigidbody::Constraints, &Rigidbody::SetConstraints)
        .Field("collisionDetection", &Rigidbody::CollisionDetection, &Rigidbody::SetCollisionDetection)
        .Operation("Sleep", &Rigidbody::Sleep)
        .Operation("WakeUp", &Rigidbody::WakeUp);
}

}  // namespace engine
