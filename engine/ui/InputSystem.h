#pragma once
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/math/Math.h"
#include "engine/ui/InputEvent.h"

namespace engine {

class Engine;
class PanGesture;

// Input state of one engine. Events are queued as they arrive and handled together at the start
// of the next frame (the input step): key states change, pointer presses and releases go to the
// UI (button clicks run here), and every movement goes to the gesture recognisers, whose
// listeners run here too. "Down this frame" and "up this frame" hold from that input step until
// the next one.
class InputSystem : public EngineSystem {
public:
    explicit InputSystem(Engine& engine) : engine_(engine) {}

    void Queue(InputEvent event);
    size_t QueuedCount() const { return queue_.size(); }
    void Input() override;

    // Keys by name (any case; see Input::NormaliseKeyName).
    bool GetKey(std::string_view name) const;      // held
    bool GetKeyDown(std::string_view name) const;  // went down in this frame's input step
    bool GetKeyUp(std::string_view name) const;

    // Pointers by id (0: the mouse or the first finger).
    bool PointerHeld(int pointerId = 0) const;
    bool PointerWentDown(int pointerId = 0) const;
    bool PointerWentUp(int pointerId = 0) const;
    Vec2 PointerPosition(int pointerId = 0) const;  // last known position
    int HeldPointerCount() const;

    void AddGesture(std::shared_ptr<PanGesture> gesture);
    void RemoveGesture(const PanGesture* gesture);
    size_t GestureCount() const { return gestures_.size(); }

    // Whether the window should draw markers where fingers touch.
    bool showTouches = true;

private:
    struct Pointer {
        Vec2 position{0.0f};
        bool held = false;
        bool wentDown = false;
        bool wentUp = false;
    };
    void Handle(const InputEvent& event);
    const Pointer* FindPointer(int pointerId) const;

    Engine& engine_;
    std::vector<InputEvent> queue_;
    std::set<std::string, std::less<>> held_;
    std::set<std::string, std::less<>> wentDown_;
    std::set<std::string, std::less<>> wentUp_;
    std::map<int, Pointer> pointers_;
    std::vector<std::shared_ptr<PanGesture>> gestures_;
};

}  // namespace engine
