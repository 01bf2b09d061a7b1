#pragma once
#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine {

class PhysicsWorld;

// How a force call changes the body's motion over the next step (dt = the fixed step):
//   Force: Δv = F·dt/m    Acceleration: Δv = a·dt    Impulse: Δv = J/m    VelocityChange: Δv = v
// For torques the same with the inertia tensor in place of the mass.
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

// Axes that the solver may not move or turn (world axes).
enum class RigidbodyConstraints : int {
    None = 0,
    FreezePositionX = 1 << 1,
    FreezePositionY = 1 << 2,
    FreezePositionZ = 1 << 3,
    FreezeRotationX = 1 << 4,
    FreezeRotationY = 1 << 5,
    FreezeRotationZ = 1 << 6,
    FreezePosition = (1 << 1) | (1 << 2) | (1 << 3),
    FreezeRotation = (1 << 4) | (1 << 5) | (1 << 6),
    FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (static_cast<int>(set) & static_cast<int>(flag)) == static_cast<int>(flag);
}

// Continuous detection sweeps fast bodies so that they do not pass through thin colliders.
enum class CollisionDetectionMode { Discrete, Continuous };

// A simulated body. Its colliders are those on its node and on child nodes without a nearer body.
// Changes made through the setters take effect at the next physics step; the world syncs only the
// bodies that told it of a change. Gravity is (0, -9.81, 0).
class Rigidbody : public Component {
public:
    ~Rigidbody() override;

    float Mass() const { return mass_; }
    void SetMass(float mass);
    // Linear: the velocity loses drag·dt of itself per step (about).
    float Drag() const { return drag_; }
    void SetDrag(float drag);
    float AngularDrag() const { return angularDrag_; }
    void SetAngularDrag(float angularDrag);
    bool UseGravity() const { return useGravity_; }
    void SetUseGravity(bool useGravity);
    // Moved only by MovePosition/MoveRotation and transform writes.
    bool IsKinematic() const { return isKinematic_; }
    void SetKinematic(bool isKinematic);
    RigidbodyConstraints Constraints() const { return constraints_; }
    void SetConstraints(RigidbodyConstraints constraints);
    CollisionDetectionMode CollisionDetection() const { return collisionDetection_; }
    void SetCollisionDetection(CollisionDetectionMode mode);

    // World velocity (units/s) and angular velocity (radians/s). Writes wake the body; frozen
    // axes stay zero. A kinematic body reports the velocity of its last move.
    Vec3 Velocity() const;
    void SetVelocity(const Vec3& velocity);
    Vec3 AngularVelocity() const;
    void SetAngularVelocity(const Vec3& angularVelocity);

    // The body's pose (its node's world pose).
    Vec3 Position() const;
    Quat Rotation() const;

    // Forces take effect at the next step (ignored while kinematic or out of the world).
    void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const Vec3& localForce, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(const Vec3& localTorque, ForceMode mode = ForceMode::Force);
    // A push away from `centre` (shifted down by `upwardsModifier` to lift the push), `force`
    // at the centre falling off linearly to nothing at `radius`; nothing beyond it. A radius of
    // 0 pushes with the full force at any distance.
    void AddExplosionForce(float force, const Vec3& centre, float radius, float upwardsModifier = 0.0f,
                           ForceMode mode = ForceMode::Force);

    // Moves the body at the next step (a kinematic body sweeps there, pushing what it meets and
    // reporting that velocity; a dynamic one is placed there).
    void MovePosition(const Vec3& position);
    void MoveRotation(const Quat& rotation);

    void Sleep();
    void WakeUp();
    bool IsSleeping() const;
    bool InWorld() const { return world_ != nullptr; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class BulletScene;
    void MarkChanged();

    PhysicsWorld* world_ = nullptr;
    int slot_ = -1;

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
    CollisionDetectionMode collisionDetection_ = CollisionDetectionMode::Discrete;

    // Pending changes, applied at the next step.
    Vec3 pendingDeltaV_{0.0f};         // impulses and velocity changes
    Vec3 pendingAcceleration_{0.0f};   // forces / mass and accelerations, times dt at the step
    Vec3 pendingTorque_{0.0f};         // world torque over one step
    Vec3 pendingTorqueImpulse_{0.0f};
    Vec3 pendingDeltaOmega_{0.0f};
    Vec3 pendingAngularAcceleration_{0.0f};
    bool hasPendingForces_ = false;
    bool hasMovePosition_ = false;
    bool hasMoveRotation_ = false;
    Vec3 movePosition_{0.0f};
    Quat moveRotation_{1, 0, 0, 0};
    // Velocity while out of the world; handed to the simulation when the body joins it.
    Vec3 velocity_{0.0f};
    Vec3 angularVelocity_{0.0f};
};

}  // namespace engine
