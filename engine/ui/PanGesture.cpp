/*
 * Follows one pointer from press to release and reports its drag to listeners. tracking_ says a
 * pointer is taken, began_ that it has passed the threshold; a press that never passes it ends
 * without any report.
 */
#include "engine/ui/PanGesture.h"

#include "engine/core/Object.h"

namespace engine {

PanGesture::ListenerId PanGesture::AddListener(std::function<void(const PanGesture&)> listener, const Object* owner) {
    if (!owner) return listeners_.Subscribe(std::move(listener));
    ObjectHandle ownerHandle = owner->Handle();
    // Captures a handle, not the owner pointer, so a destroyed owner can be detected at call time.
    return listeners_.Subscribe([ownerHandle, listener = std::move(listener)](const PanGesture& gesture) {
        if (Object::Resolve(ownerHandle)) listener(gesture);
    });
}

void PanGesture::RemoveListener(ListenerId id) { listeners_.Unsubscribe(id); }

// State and delta are stored before the call because listeners read them from the gesture.
void PanGesture::Report(GestureState state, const Vec2& delta) {
    state_ = state;
    delta_ = delta;
    listeners_.Invoke(*this);
}

void PanGesture::PointerDown(int pointerId, const Vec2& position) {
    if (tracking_) return;
    tracking_ = true;
    began_ = false;
    pointerId_ = pointerId;
    start_ = position_ = position;
    delta_ = {0.0f, 0.0f};
}

void PanGesture::PointerMove(int pointerId, const Vec2& position) {
    if (!tracking_ || pointerId != pointerId_) return;
    Vec2 previous = position_;
    position_ = position;
    if (!began_) {
        if (glm::length(position - start_) <= minimumDistance || position == start_) return;
        began_ = true;
        Report(GestureState::Began, {0.0f, 0.0f});
        // With a minimum of 10, moves to 4 and then 12 report a first change of 12, not 8.
        previous = start_;
    }
    if (position != previous) Report(GestureState::Changed, position - previous);
}

void PanGesture::PointerUp(int pointerId, const Vec2& position) {
    if (!tracking_ || pointerId != pointerId_) return;
    // A release can add a last movement to a drag but cannot begin one.
    if (began_ && position != position_) {
        Vec2 previous = position_;
        position_ = position;
        Report(GestureState::Changed, position - previous);
    }
    position_ = position;
    Finish();
}

void PanGesture::PointerCancel(int pointerId) {
    if (!tracking_ || pointerId != pointerId_) return;
    Finish();
}

// Tracking is reset before Ended is reported, so listeners then see IsTracking false and PointerId
// -1.
void PanGesture::Finish() {
    bool wasBegun = began_;
    tracking_ = false;
    began_ = false;
    pointerId_ = -1;
    if (wasBegun) Report(GestureState::Ended, {0.0f, 0.0f});
    state_ = GestureState::Idle;
}

}  // namespace engine
