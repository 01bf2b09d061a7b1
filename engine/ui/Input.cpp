/*
 * Static front for the current engine's InputSystem. The system is looked up again at each use, so
 * a call acts on whichever engine is current at that moment. Inject calls only build and queue
 * events, while the Get calls read the state left by the last input step; a key injected now is
 * therefore not visible to GetKey until the next step has run.
 */
#include "engine/ui/Input.h"

#include <cctype>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputSystem.h"
#include "engine/ui/PanGesture.h"
#include "engine/ui/UiRect.h"

namespace engine {

namespace {
void QueuePointer(InputEvent::Type type, const Vec2& screen, int pointerId) {
    InputEvent event;
    event.type = type;
    event.pointerId = pointerId;
    event.position = screen;
    Input::System().Queue(std::move(event));
}
void QueueKey(InputEvent::Type type, std::string_view key) {
    InputEvent event;
    event.type = type;
    event.key = std::string(key);
    Input::System().Queue(std::move(event));
}
}  // namespace

InputSystem& Input::System() { return Engine::Current().GetSystem<InputSystem>(); }

void Input::InjectPointerDown(const Vec2& screen, int pointerId) { QueuePointer(InputEvent::Type::PointerDown, screen, pointerId); }
void Input::InjectPointerMove(const Vec2& screen, int pointerId) { QueuePointer(InputEvent::Type::PointerMove, screen, pointerId); }
void Input::InjectPointerUp(const Vec2& screen, int pointerId) { QueuePointer(InputEvent::Type::PointerUp, screen, pointerId); }
// The zero position is a filler: the handler for a cancel does not read it, and the pointer keeps
// its last known position.
void Input::InjectPointerCancel(int pointerId) { QueuePointer(InputEvent::Type::PointerCancel, {}, pointerId); }
void Input::InjectKeyDown(std::string_view key) { QueueKey(InputEvent::Type::KeyDown, key); }
void Input::InjectKeyUp(std::string_view key) { QueueKey(InputEvent::Type::KeyUp, key); }

// The order matters: an up for a key that is not held is ignored, so queuing it first would leave
// the key held.
void Input::InjectKeyPress(std::string_view key) {
    InjectKeyDown(key);
    InjectKeyUp(key);
}

// True means that the two events were queued, not that the button has reacted. If pointerId is
// already held, the down is ignored and the up ends the earlier press.
bool Input::ClickButton(Button* button, int pointerId) {
    if (!button || !button->GetNode()) return false;
    UiRect* rect = button->GetNode()->GetComponent<UiRect>();
    if (!rect) return false;
    Vec2 corners[4];
    // Called for its result only; the corner values are not used.
    if (!rect->ScreenCorners(corners)) return false;
    Vec2 centre = rect->ScreenCenter();
    InjectPointerDown(centre, pointerId);
    InjectPointerUp(centre, pointerId);
    return true;
}

bool Input::GetKey(std::string_view key) { return System().GetKey(key); }
bool Input::GetKeyDown(std::string_view key) { return System().GetKeyDown(key); }
bool Input::GetKeyUp(std::string_view key) { return System().GetKeyUp(key); }
bool Input::GetPointer(int pointerId) { return System().PointerHeld(pointerId); }
bool Input::GetPointerDown(int pointerId) { return System().PointerWentDown(pointerId); }
bool Input::GetPointerUp(int pointerId) { return System().PointerWentUp(pointerId); }
Vec2 Input::PointerPosition(int pointerId) { return System().PointerPosition(pointerId); }

std::shared_ptr<PanGesture> Input::AddPanGesture(float minimumDistancePixels) {
    auto gesture = std::make_shared<PanGesture>(minimumDistancePixels);
    System().AddGesture(gesture);
    return gesture;
}

// Matching is by address, so a null or unregistered gesture removes nothing.
void Input::RemoveGesture(const std::shared_ptr<PanGesture>& gesture) { System().RemoveGesture(gesture.get()); }

void Input::SetShowTouches(bool show) { System().showTouches = show; }
bool Input::ShowTouches() { return System().showTouches; }

std::string Input::NormaliseKeyName(std::string_view key) {
    // Tested before trimming, which would reduce a lone space to an empty name.
    if (key == " ") return "space";
    size_t first = key.find_first_not_of(' ');
    size_t last = key.find_last_not_of(' ');
    std::string name;
    if (first != std::string_view::npos)
        for (char c : key.substr(first, last - first + 1))
            name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name == "esc") return "escape";
    if (name == "enter") return "return";
    // Exactly one digit may follow: "alpha7" becomes "7", while "alpha10" stays as it is.
    if (name.size() == 6 && name.rfind("alpha", 0) == 0 && std::isdigit(static_cast<unsigned char>(name[5])))
        return name.substr(5);
    return name;
}

}  // namespace engine
