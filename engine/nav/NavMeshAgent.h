#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/nav/NavPath.h"

namespace engine {

class NavigationSystem;

// Walks its node over the active navigation mesh, steering around walls and other agents.
// While enabled and active it is on the mesh (when one is near), and each frame, in the
// navigation step, it moves its node toward its destination and turns it toward its motion.
// A disabled agent stands where it is and forgets its path. Moving the node from outside puts
// the agent back on the mesh where the node now is.
class NavMeshAgent : public Component {
public:
    float speed = 3.5f;            // top speed, units per second; changes apply at once; 0 stands still
    float angularSpeed = 120.0f;   // degrees per second the node turns toward its motion
    float acceleration = 8.0f;     // units per second squared
    float stoppingDistance = 0.0f;  // stops when this close to the destination
    float radius = 0.5f;
    float height = 2.0f;
    bool isStopped = false;        // holds the agent on its path without moving
    bool updateRotation = true;    // turn the node toward its motion

    // Heads for the point of the mesh nearest to `target`. False (and nothing changes) when the
    // agent is not on a mesh or `target` is out of reach of it.
    bool SetDestination(const Vec3& target);
    // Follows a computed path to its last corner. False for an invalid path or one from another mesh.
    bool SetPath(const NavPath& path);
    // Forgets the path; the agent comes to a halt.
    void ResetPath();
    // Puts the agent at the mesh point nearest to `position` at once, without a path. False when
    // there is no mesh point within reach (the agent stays where it is).
    bool Warp(const Vec3& position);
    // A path from the agent's position; false (invalid path) when it is not on a mesh.
    bool CalculatePath(const Vec3& target, NavPath& path) const;

    bool HasPath() const { return hasPath_; }
    Vec3 Destination() const { return goal_; }
    // Distance left along the path (0 without a path; infinite while no route is known).
    float RemainingDistance() const;
    bool IsOnNavMesh() const;
    // The route to the last destination is still being searched.
    bool PathPending() const;
    NavPathStatus PathStatus() const;
    Vec3 Velocity() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavigationSystem;

    NavigationSystem* system_ = nullptr;
    int slot_ = -1;         // index in the system's agent list
    int crowdIndex_ = -1;   // -1 when not on the mesh
    bool hasPath_ = false;
    bool moving_ = false;   // the crowd steers it toward goal_
    bool arrived_ = false;  // within stopping distance of the end of its path
    bool partial_ = false;
    bool finalApproach_ = false;  // near the end of its path: heads straight for it
    float visibilityWait_ = 0.0f; // game time until it next looks for a shortcut
    Vec3 requested_{0.0f};  // the destination as asked for, on the mesh
    Vec3 goal_{0.0f};       // where it is heading: the requested point, or the end it could reach
    uint64_t goalRef_ = 0;
    Vec3 lastWritten_{0.0f};  // where the agent last put its node
    uint64_t lastVersion_ = 0;
    Vec3 lastTried_{1e30f};   // where placement last failed
    float appliedSpeed_ = -1.0f;
    float appliedAcceleration_ = -1.0f;
    float appliedRadius_ = -1.0f;
    float appliedHeight_ = -1.0f;
};

}  // namespace engine
