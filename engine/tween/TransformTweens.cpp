/*
 * Builds tweens that animate one node's position, rotation or scale. The public functions choose
 * the property, the space and the axis; the templates above them turn a pair of Node members into
 * a getter and a setter closure and hand these to To, Custom, Shake or Punch with the node as
 * target. Each closure holds a Ref and looks the node up again on every call, so it can outlive
 * the node. Nothing is read from the node while a tween is being built, and no state is kept here
 * between calls.
 */
#include "engine/tween/TransformTweens.h"

#include <memory>

#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/tween/JumpDriver.h"
#include "engine/tween/RotateByDriver.h"
#include "engine/tween/ValueTweens.h"

namespace engine::tween {
namespace {

// Getters and setters of one node property, through a reference so that they never touch a
// destroyed node (the system does not call them then anyway).
template <class T, auto Get>
std::function<T()> Getter(Node* node) {
    // Get is a template argument, so the closure stores only the Ref. The result is returned as a
    // T by value, so later writes to the node cannot change a start value that was already read.
    return [ref = Ref<Node>(node)]() -> T {
        Node* n = ref.Get();
        return n ? T((n->*Get)()) : T{};
    };
}

template <class T, auto Set>
std::function<void(const T&)> Setter(Node* node) {
    // Writes the whole property. Two tweens that run on the same property at the same time
    // overwrite each other, and the one applied last in a frame wins.
    return [ref = Ref<Node>(node)](const T& value) {
        if (Node* n = ref.Get()) (n->*Set)(value);
    };
}

// Get and Set must name the same property in the same space. A world getter with a local setter
// would make the node jump on the first frame whenever its parent is not at the origin.
template <auto Get, auto Set>
Tween Vector(Node* node, const Vec3& end, float duration) {
    if (!node) return Tween{};
    return To(node, Getter<Vec3, Get>(node), Setter<Vec3, Set>(node), end, duration);
}

// One axis of a vector property; the other two keep whatever they have at each frame.
template <auto Get, auto Set>
Tween Axis(Node* node, int axis, float end, float duration) {
    if (!node) return Tween{};
    Ref<Node> ref(node);
    // axis indexes the vector: 0 is x, 1 is y and 2 is z. It is not range checked, so callers must
    // pass one of these.
    auto getter = [ref, axis]() -> float {
        Node* n = ref.Get();
        return n ? Vec3((n->*Get)())[axis] : 0.0f;
    };
    // Reads the vector afresh, replaces one component and writes it back, so MoveX and MoveY can
    // run together: at (1, 5, 0), an x of 2 gives (2, 5, 0) and keeps the 5 the other tween wrote.
    // A vector remembered from the start would undo the other tween's work on every frame.
    auto setter = [ref, axis](float value) {
        if (Node* n = ref.Get()) {
            Vec3 v = (n->*Get)();
            v[axis] = value;
            (n->*Set)(v);
        }
    };
    return To(node, getter, setter, end, duration);
}

// The driver gets the accessors rather than the current position, so the start point is read when
// the tween starts. A jump placed after a move in a sequence therefore leaves from where the move
// ended.
template <auto Get, auto Set>
Tween JumpOf(Node* node, const Vec3& end, float height, int jumps, float duration) {
    if (!node) return Tween{};
    // +y of the space the position is in: the world's, or the parent's for local positions.
    auto driver = std::make_unique<JumpDriver>(Getter<Vec3, Get>(node), Setter<Vec3, Set>(node), end, height,
                                               jumps, math::kUp);
    return Custom(node, std::move(driver), duration);
}

// The mode decides what is blended. FastBeyond360 blends three separate angles and so keeps full
// turns. Fast blends quaternions, which hold only an orientation: from 0 to 270 about y, the node
// turns 90 the other way.
template <auto GetQ, auto SetQ, auto GetEuler, auto SetEuler>
Tween RotationOf(Node* node, const Vec3& euler, float duration, RotateMode mode) {
    if (!node) return Tween{};
    switch (mode) {
        case RotateMode::FastBeyond360:
            return To(node, Getter<Vec3, GetEuler>(node), Setter<Vec3, SetEuler>(node), euler, duration);
        case RotateMode::LocalAxisAdd:
        case RotateMode::WorldAxisAdd:
            // The last argument alone tells the two modes apart: true for LocalAxisAdd, false for
            // WorldAxisAdd.
            return Custom(node,
                          std::make_unique<RotateByDriver>(Getter<Quat, GetQ>(node), Setter<Quat, SetQ>(node),
                                                           euler, mode == RotateMode::LocalAxisAdd),
                          duration);
        case RotateMode::Fast:
            break;
    }
    // Relative: the angles add to the start's angles; the turn still takes the short way.
    ValueDriver<Quat>::EndRule end = [euler](const Quat& start, bool relative) {
        // From (0, 30, 0) with euler (0, 90, 0), a relative tween ends at (0, 120, 0) and an
        // absolute one at (0, 90, 0).
        return math::Euler(relative ? math::EulerAngles(start) + euler : euler);
    };
    return Custom(node,
                  std::make_unique<ValueDriver<Quat>>(Getter<Quat, GetQ>(node), Setter<Quat, SetQ>(node),
                                                      std::move(end)),
                  duration);
}

// Takes a rule instead of a fixed end, so that the end can depend on the start rotation and on
// where the node is when the rule runs. LookAt needs both; Forward needs only the start rotation,
// as its fallback.
Tween WorldRotationTo(Node* node, float duration, ValueDriver<Quat>::EndRule end) {
    if (!node) return Tween{};
    return Custom(node,
                  std::make_unique<ValueDriver<Quat>>(Getter<Quat, &Node::Rotation>(node),
                                                      Setter<Quat, &Node::SetRotation>(node), std::move(end)),
                  duration);
}

}  // namespace

Tween Move(Node* node, const Vec3& end, float duration) {
    return Vector<&Node::Position, &Node::SetPosition>(node, end, duration);
}
// The end is a world x, so under a rotated parent more than one local component can change.
Tween MoveX(Node* node, float end, float duration) {
    return Axis<&Node::Position, &Node::SetPosition>(node, 0, end, duration);
}
Tween MoveY(Node* node, float end, float duration) {
    return Axis<&Node::Position, &Node::SetPosition>(node, 1, end, duration);
}
Tween MoveZ(Node* node, float end, float duration) {
    return Axis<&Node::Position, &Node::SetPosition>(node, 2, end, duration);
}
Tween LocalMove(Node* node, const Vec3& end, float duration) {
    return Vector<&Node::LocalPosition, &Node::SetLocalPosition>(node, end, duration);
}
Tween LocalMoveX(Node* node, float end, float duration) {
    return Axis<&Node::LocalPosition, &Node::SetLocalPosition>(node, 0, end, duration);
}
Tween LocalMoveY(Node* node, float end, float duration) {
    return Axis<&Node::LocalPosition, &Node::SetLocalPosition>(node, 1, end, duration);
}
Tween LocalMoveZ(Node* node, float end, float duration) {
    return Axis<&Node::LocalPosition, &Node::SetLocalPosition>(node, 2, end, duration);
}

Tween Jump(Node* node, const Vec3& end, float height, int jumps, float duration) {
    return JumpOf<&Node::Position, &Node::SetPosition>(node, end, height, jumps, duration);
}
Tween LocalJump(Node* node, const Vec3& end, float height, int jumps, float duration) {
    return JumpOf<&Node::LocalPosition, &Node::SetLocalPosition>(node, end, height, jumps, duration);
}

// Both the quaternion and the Euler accessors are passed, because the mode picks between them at
// run time. All four must be of the same space.
Tween Rotate(Node* node, const Vec3& eulerDegrees, float duration, RotateMode mode) {
    return RotationOf<&Node::Rotation, &Node::SetRotation, &Node::EulerAngles, &Node::SetEulerAngles>(
        node, eulerDegrees, duration, mode);
}
Tween LocalRotate(Node* node, const Vec3& eulerDegrees, float duration, RotateMode mode) {
    return RotationOf<&Node::LocalRotation, &Node::SetLocalRotation, &Node::LocalEulerAngles,
                      &Node::SetLocalEulerAngles>(node, eulerDegrees, duration, mode);
}
Tween RotateQuaternion(Node* node, const Quat& end, float duration) {
    if (!node) return Tween{};
    return To(node, Getter<Quat, &Node::Rotation>(node), Setter<Quat, &Node::SetRotation>(node), end, duration);
}
Tween LocalRotateQuaternion(Node* node, const Quat& end, float duration) {
    if (!node) return Tween{};
    return To(node, Getter<Quat, &Node::LocalRotation>(node), Setter<Quat, &Node::SetLocalRotation>(node), end,
              duration);
}

Tween LookAt(Node* node, const Vec3& worldPoint, float duration, const Vec3& up) {
    return WorldRotationTo(node, duration, [ref = Ref<Node>(node), worldPoint, up](const Quat& start, bool) {
        Node* n = ref.Get();
        const Vec3 direction = n ? worldPoint - n->Position() : Vec3{0.0f};
        // The test is on the squared length, so 1e-12 stands for a distance of 1e-6. A point that
        // close gives no direction to face, and the start rotation is returned so that the node
        // does not turn. A node that is gone gives a zero direction and ends up in the same
        // branch.
        return glm::dot(direction, direction) < 1e-12f ? start : math::LookRotation(direction, up);
    });
}

Tween Forward(Node* node, const Vec3& direction, float duration, const Vec3& up) {
    // A fixed direction gives the same end wherever the node stands, so no Ref is needed here. A
    // direction shorter than 1e-6 keeps the start rotation.
    return WorldRotationTo(node, duration, [direction, up](const Quat& start, bool) {
        return glm::dot(direction, direction) < 1e-12f ? start : math::LookRotation(direction, up);
    });
}

// The number is set on all three axes, not multiplied in: an end of 2 takes (1, 3, 1) to (2, 2,
// 2).
Tween Scale(Node* node, float end, float duration) { return Scale(node, Vec3{end}, duration); }
Tween Scale(Node* node, const Vec3& end, float duration) {
    return Vector<&Node::LocalScale, &Node::SetLocalScale>(node, end, duration);
}
Tween ScaleX(Node* node, float end, float duration) {
    return Axis<&Node::LocalScale, &Node::SetLocalScale>(node, 0, end, duration);
}
Tween ScaleY(Node* node, float end, float duration) {
    return Axis<&Node::LocalScale, &Node::SetLocalScale>(node, 1, end, duration);
}
Tween ScaleZ(Node* node, float end, float duration) {
    return Axis<&Node::LocalScale, &Node::SetLocalScale>(node, 2, end, duration);
}

// Wrapping strength in a Vec3 also selects the overload below; passing the float on would call
// this function again without end.
Tween ShakePosition(Node* node, float duration, float strength, int vibrato, float randomness, bool fadeOut) {
    return ShakePosition(node, duration, Vec3{strength}, vibrato, randomness, fadeOut);
}
Tween ShakePosition(Node* node, float duration, const Vec3& strength, int vibrato, float randomness,
                    bool fadeOut) {
    if (!node) return Tween{};
    // The local position is shaken, so a moving parent still carries the node. A Move or LocalMove
    // of the same node writes the same position, and the two would fight.
    return Shake(node, Getter<Vec3, &Node::LocalPosition>(node), Setter<Vec3, &Node::SetLocalPosition>(node),
                 duration, strength, vibrato, randomness, fadeOut);
}
Tween ShakeRotation(Node* node, float duration, float strength, int vibrato, float randomness, bool fadeOut) {
    return ShakeRotation(node, duration, Vec3{strength}, vibrato, randomness, fadeOut);
}
Tween ShakeRotation(Node* node, float duration, const Vec3& strength, int vibrato, float randomness,
                    bool fadeOut) {
    if (!node) return Tween{};
    return Shake(node, Getter<Vec3, &Node::LocalEulerAngles>(node),
                 Setter<Vec3, &Node::SetLocalEulerAngles>(node), duration, strength, vibrato, randomness, fadeOut);
}
Tween ShakeScale(Node* node, float duration, float strength, int vibrato, float randomness, bool fadeOut) {
    if (!node) return Tween{};
    return Shake(node, Getter<Vec3, &Node::LocalScale>(node), Setter<Vec3, &Node::SetLocalScale>(node), duration,
                 Vec3{strength}, vibrato, randomness, fadeOut);
}

Tween PunchPosition(Node* node, const Vec3& punch, float duration, int vibrato, float elasticity) {
    if (!node) return Tween{};
    return Punch(node, Getter<Vec3, &Node::LocalPosition>(node), Setter<Vec3, &Node::SetLocalPosition>(node),
                 punch, duration, vibrato, elasticity);
}
// The angles are handled as plain numbers per axis, so another rotation tween on this node
// competes for the same orientation.
Tween PunchRotation(Node* node, const Vec3& punch, float duration, int vibrato, float elasticity) {
    if (!node) return Tween{};
    return Punch(node, Getter<Vec3, &Node::LocalEulerAngles>(node), Setter<Vec3, &Node::SetLocalEulerAngles>(node),
                 punch, duration, vibrato, elasticity);
}
Tween PunchScale(Node* node, const Vec3& punch, float duration, int vibrato, float elasticity) {
    if (!node) return Tween{};
    return Punch(node, Getter<Vec3, &Node::LocalScale>(node), Setter<Vec3, &Node::SetLocalScale>(node), punch,
                 duration, vibrato, elasticity);
}

}  // namespace engine::tween
