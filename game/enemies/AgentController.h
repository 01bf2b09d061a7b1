#pragma once
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "game/framework/VDBehaviour.h"

namespace engine {
class Animator;
class NavMeshAgent;
}  // namespace engine

namespace kuji {

// Drives the enemy's navigation agent: puts it on the mesh, sends it along a computed path and
// changes its speed for a while, the animation speed following when asked.
class AgentController : public VDBehaviour {
public:
    static constexpr float SPEED_FACTOR = 1.25f;      // every enemy runs a quarter above its agent speed
    static constexpr float PLACEMENT_REACH = 0.3f;    // first radius searched when placed
    static constexpr float DESTINATION_REACH = 0.1f;  // first radius searched for an unreachable target
    static constexpr float LAST_DOUBLED_REACH = 20.0f; // the search doubles while the radius is at most this

    engine::Ref<engine::Animator> _animator;
    float _initialSpeed = 0.0f;

    engine::NavMeshAgent* navMeshAgent() const;

    void Awake() override;
    void Start() override;

    float GetSpeed() const;
    // `newSpeed` x 1.25 for `duration` seconds of game time, for good when `duration` <= 0.
    void SetSpeed(float newSpeed, float duration, bool includeAnimationSpeed);
    void ResetSpeed();
    void GoTo(const engine::Vec3& target, bool resetSpeed);
    void Disable();
    void TpOnSurface();

    // Clears the path, then follows a computed one (to its last corner when partial); an
    // unreachable target sends the agent to the mesh point nearest to it, if there is one.
    void SetDestination(const engine::Vec3& destination);
    // The mesh point nearest to `destination` within `distance`, doubling the distance while it
    // is at most 20; the zero vector when none is found.
    static engine::Vec3 FindClosestNavPoint(const engine::Vec3& destination, float distance);

    // The animator speed for an agent going from `fromSpeed` to `appliedSpeed`: 1 at the same
    // speed, up to 2 at twice or more, 0 when it stops.
    static float AnimationSpeedFor(float appliedSpeed, float fromSpeed);

private:
    engine::Ref<engine::NavMeshAgent> _navMeshAgent;
};

}  // namespace kuji
