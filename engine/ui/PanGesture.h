#pragma once
#include <functional>

#include "engine/core/Event.h"
#include "engine/math/Math.h"

namespace engine {

class Object;

enum class GestureState {
    Idle,     // no drag under way
    Began,    // the pointer moved past the threshold
    Changed,  // it moved again: Delta() is the movement since the previous update
    Ended,    // the pointer was released or the touch cancelled
};

// A one-pointer drag recogniser. It follows the first pointer pressed while it is idle and
// begins once that pointer has moved more than minimumDistance pixels from where it was pressed
// (with 0, any movement). Listeners then hear Began (delta 0), a Changed for every movement
// (the first one carries the whole movement since the press, so the deltas of a drag add up to
// its full movement) and Ended on release. Pointer events reach it whatever lies under the
// pointer, buttons included. Listeners run in the input step of the frame.
class PanGesture {
public:
    using ListenerId = Event<const PanGesture&>::Id;

    explicit PanGesture(float minimumDistancePixels = 0.0f) : minimumDistance(minimumDistancePixels) {}

    float minimumDistance;

    GestureState State() const { return state_; }
    Vec2 Delta() const { return delta_; }                 // pixels since the previous update
    Vec2 Position() const { return position_; }           // pointer position, screen pixels
    Vec2 StartPosition() const { return start_; }         // where the pointer was pressed
    Vec2 TotalMovement() const { return position_ - start_; }
    bool IsTracking() const { return tracking_; }         // a pointer is held for this gesture
    int PointerId() const { return pointerId_; }

    // A listener owned by `owner` is skipped (and dropped) once the owner is destroyed.
    ListenerId AddListener(std::function<void(const PanGesture&)> listener, const Object* owner = nullptr);
    void RemoveListener(ListenerId id);
    size_t ListenerCount() const { return listeners_.Count(); }

    // Pointer events, fed by the input system.
    void PointerDown(int pointerId, const Vec2& position);
    void PointerMove(int pointerId, const Vec2& position);
    void PointerUp(int pointerId, const Vec2& position);
    void PointerCancel(int pointerId);

private:
    void Report(GestureState state, const Vec2& delta);
    void Finish();

    Event<const PanGesture&> listeners_;
    GestureState state_ = GestureState::Idle;
    Vec2 delta_{0.0f};
    Vec2 position_{0.0f};
    Vec2 start_{0.0f};
    int pointerId_ = -1;
    bool tracking_ = false;
    bool began_ = false;
};

}  // namespace engine
