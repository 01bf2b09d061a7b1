#pragma once
// Tweens of a node's transform. The node is the tween's target: Kill(node) stops them and they die
// quietly with the node. World values unless the name says Local (local values are relative to
// the parent). A null node gives an inactive handle.
#include "engine/math/Math.h"
#include "engine/tween/Tween.h"

namespace engine {
class Node;
}

namespace engine::tween {

// How a rotation tween reads its Euler angles.
enum class RotateMode {
    Fast,           // to the rotation the angles give, the shortest way
    FastBeyond360,  // the angles themselves are tweened: 0 to 720 about y turns twice
    LocalAxisAdd,   // turned by the angles, added to the current rotation, about the node's own axes
    WorldAxisAdd,   // the same, about the world's axes (the parent's for LocalRotate)
};

Tween Move(Node* node, const Vec3& end, float duration);
Tween MoveX(Node* node, float end, float duration);
Tween MoveY(Node* node, float end, float duration);
Tween MoveZ(Node* node, float end, float duration);
Tween LocalMove(Node* node, const Vec3& end, float duration);
Tween LocalMoveX(Node* node, float end, float duration);
Tween LocalMoveY(Node* node, float end, float duration);
Tween LocalMoveZ(Node* node, float end, float duration);

// Moves to `end` in `jumps` arcs, each `height` above the straight line (world up, or the parent's
// up for LocalJump). The ease drives the whole jump.
Tween Jump(Node* node, const Vec3& end, float height, int jumps, float duration);
Tween LocalJump(Node* node, const Vec3& end, float height, int jumps, float duration);

Tween Rotate(Node* node, const Vec3& eulerDegrees, float duration, RotateMode mode = RotateMode::Fast);
Tween LocalRotate(Node* node, const Vec3& eulerDegrees, float duration, RotateMode mode = RotateMode::Fast);
Tween RotateQuaternion(Node* node, const Quat& end, float duration);
Tween LocalRotateQuaternion(Node* node, const Quat& end, float duration);
// Turns to face a world point (read when the tween starts), the shortest way.
Tween LookAt(Node* node, const Vec3& worldPoint, float duration, const Vec3& up = math::kUp);
// Turns the node's forward axis to a world direction, the shortest way.
Tween Forward(Node* node, const Vec3& direction, float duration, const Vec3& up = math::kUp);

// Local scale.
Tween Scale(Node* node, float end, float duration);
Tween Scale(Node* node, const Vec3& end, float duration);
Tween ScaleX(Node* node, float end, float duration);
Tween ScaleY(Node* node, float end, float duration);
Tween ScaleZ(Node* node, float end, float duration);

// Shakes of the local position, local Euler angles and local scale (see tween::Shake), ending
// where they started.
Tween ShakePosition(Node* node, float duration, float strength = 1.0f, int vibrato = 10, float randomness = 90.0f,
                    bool fadeOut = true);
Tween ShakePosition(Node* node, float duration, const Vec3& strength, int vibrato = 10,
                    float randomness = 90.0f, bool fadeOut = true);
Tween ShakeRotation(Node* node, float duration, float strength = 90.0f, int vibrato = 10,
                    float randomness = 90.0f, bool fadeOut = true);
Tween ShakeRotation(Node* node, float duration, const Vec3& strength, int vibrato = 10,
                    float randomness = 90.0f, bool fadeOut = true);
Tween ShakeScale(Node* node, float duration, float strength = 1.0f, int vibrato = 10, float randomness = 90.0f,
                 bool fadeOut = true);

// Punches (see tween::Punch) of the local position, local Euler angles (degrees) and local scale,
// ending where they started.
Tween PunchPosition(Node* node, const Vec3& punch, float duration, int vibrato = 10, float elasticity = 1.0f);
Tween PunchRotation(Node* node, const Vec3& punch, float duration, int vibrato = 10, float elasticity = 1.0f);
Tween PunchScale(Node* node, const Vec3& punch, float duration, int vibrato = 10, float elasticity = 1.0f);

}  // namespace engine::tween
