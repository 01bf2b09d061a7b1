/*
 * Turns queued events into key and pointer state and passes pointer events on to the UI and the
 * gestures. Queue stores events, Input drains them once per step through Handle, and the getters
 * read what that left behind. Presses without a release and releases without a press are filtered
 * here, so the UI and gestures get a down only for a free pointer and an up or cancel only for a
 * held one.
 */
#include "engine/ui/InputSystem.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/ui/Input.h"
#include "engine/ui/PanGesture.h"
#include "engine/ui/UiSystem.h"

namespace engine {

// Names are normalised here and again in the getters, so stored and requested keys compare equal
// in any spelling.
void InputSystem::Queue(InputEvent event) {
    if (event.type == InputEvent::Type::KeyDown || event.type == InputEvent::Type::KeyUp)
        event.key = engine::Input::NormaliseKeyName(event.key);
    queue_.push_back(std::move(event));
}

// The per-step flags are cleared before any event is handled; held keys and pointers carry over.
void InputSystem::Input() {
    wentDown_.clear();
    wentUp_.clear();
    for (auto& [id, pointer] : pointers_) pointer.wentDown = pointer.wentUp = false;
    // Handlers may queue more input; that waits for the next frame.
    std::vector<InputEvent> events;
    events.swap(queue_);
    for (const InputEvent& event : events) Handle(event);
}

void InputSystem::Handle(const InputEvent& event) {
    using Type = InputEvent::Type;
    switch (event.type) {
        case Type::KeyDown:
            if (event.key.empty() || held_.count(event.key)) return;  // auto-repeat
            held_.insert(event.key);
            wentDown_.insert(event.key);
            return;
        case Type::KeyUp:
            // A key pressed and released within one step ends up in both wentDown_ and wentUp_ but
            // not in held_.
            if (held_.erase(event.key)) wentUp_.insert(event.key);
            return;
        default: break;
    }

    // Creates the entry on the first event for an id. Entries are not erased on release, so the
    // last position stays readable.
    Pointer& pointer = pointers_[event.pointerId];
    // The copied shared pointers also keep a gesture alive while its own listener removes it. A
    // gesture removed during this loop can still receive the current event.
    std::vector<std::shared_ptr<PanGesture>> gestures = gestures_;  // listeners may remove gestures
    UiSystem& ui = engine_.GetSystem<UiSystem>();
    switch (event.type) {
        case Type::PointerDown:
            if (pointer.held) return;
            // wentUp is carried over so that a release followed by a new press in the same step
            // reports both.
            pointer = {event.position, true, true, pointer.wentUp};
            ui.PointerDown(event.pointerId, event.position);
            for (auto& gesture : gestures) gesture->PointerDown(event.pointerId, event.position);
            break;
        case Type::PointerMove:
            // The position follows an unpressed pointer too, but gestures hear only moves of a
            // held one.
            pointer.position = event.position;
            if (!pointer.held) return;
            for (auto& gesture : gestures) gesture->PointerMove(event.pointerId, event.position);
            break;
        case Type::PointerUp:
            if (!pointer.held) return;
            pointer.position = event.position;
            pointer.held = false;
            pointer.wentUp = true;
            // Gestures come before the UI here, the reverse of a press, so a drag's Ended
            // listeners run before the UI handles the release.
            for (auto& gesture : gestures) gesture->PointerUp(event.pointerId, event.position);
            ui.PointerUp(event.pointerId, event.position);
            break;
        case Type::PointerCancel:
            if (!pointer.held) return;
            pointer.held = false;
            // A cancel counts as going up, so PointerWentUp alone does not tell it from a release.
            pointer.wentUp = true;
            for (auto& gesture : gestures) gesture->PointerCancel(event.pointerId);
            ui.PointerCancel(event.pointerId);
            break;
        default: break;
    }
}

bool InputSystem::GetKey(std::string_view name) const { return held_.count(engine::Input::NormaliseKeyName(name)) > 0; }
bool InputSystem::GetKeyDown(std::string_view name) const {
    return wentDown_.count(engine::Input::NormaliseKeyName(name)) > 0;
}
bool InputSystem::GetKeyUp(std::string_view name) const { return wentUp_.count(engine::Input::NormaliseKeyName(name)) > 0; }

// Looks up without inserting: an unknown id reads as not held, at position zero.
const InputSystem::Pointer* InputSystem::FindPointer(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it == pointers_.end() ? nullptr : &it->second;
}

bool InputSystem::PointerHeld(int pointerId) const {
    const Pointer* pointer = FindPointer(pointerId);
    return pointer && pointer->held;
}
bool InputSystem::PointerWentDown(int pointerId) const {
    const Pointer* pointer = FindPointer(pointerId);
    return pointer && pointer->wentDown;
}
bool InputSystem::PointerWentUp(int pointerId) const {
    const Pointer* pointer = FindPointer(pointerId);
    return pointer && pointer->wentUp;
}
Vec2 InputSystem::PointerPosition(int pointerId) const {
    const Pointer* pointer = FindPointer(pointerId);
    return pointer ? pointer->position : Vec2{0.0f};
}
int InputSystem::HeldPointerCount() const {
    return static_cast<int>(std::count_if(pointers_.begin(), pointers_.end(), [](auto& p) { return p.second.held; }));
}

void InputSystem::AddGesture(std::shared_ptr<PanGesture> gesture) {
    if (!gesture) return;
    // A gesture registered twice would receive each event twice.
    if (std::find(gestures_.begin(), gestures_.end(), gesture) == gestures_.end()) gestures_.push_back(std::move(gesture));
}

void InputSystem::RemoveGesture(const PanGesture* gesture) {
    gestures_.erase(std::remove_if(gestures_.begin(), gestures_.end(), [gesture](auto& g) { return g.get() == gesture; }),
                    gestures_.end());
}

}  // namespace engine
