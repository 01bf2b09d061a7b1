/*
 * Swings the two wings open in opposite directions within one tween sequence, guarded so that it
 * runs once.
 */
#include "game/flow/Door.h"

#include "engine/core/Serialization.h"
#include "engine/tween/Tweening.h"

namespace kuji {

namespace {

engine::tween::Tween SwingTo(engine::Node* wing, float yaw) {
    return engine::tween::LocalRotate(wing, {0.0f, yaw, 0.0f}, Door::WING_DURATION)
        .SetEase(engine::tween::Ease::OutBounce);
}

}  // namespace

void Door::Open() {
    if (_open) return;
    _open = true;
    engine::Node* first = GetNode()->Child(0);
    engine::Node* second = GetNode()->Child(1);
    engine::tween::Sequence opening = engine::tween::CreateSequence();
    if (first) opening.Append(SwingTo(first, OPEN_ANGLE));
    // Inserted at an absolute time, so the swings overlap: the first runs from 0 to 1.0 s, the
    // second from 0.1 to 1.1 s.
    if (second) opening.Insert(SECOND_WING_DELAY, SwingTo(second, -OPEN_ANGLE));
}

KUJI_REGISTER_COMPONENT(Door) { type.Base<VDBehaviour>().Operation("Open", &Door::Open); }

}  // namespace kuji
