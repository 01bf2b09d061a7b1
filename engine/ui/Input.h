#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "engine/math/Math.h"

namespace engine {

class Button;
class InputSystem;
class PanGesture;

// Input of the current engine, for game code, the window, tests and the autoplay bot.
//
// Everything goes through one queue: Inject* calls queue an event that takes effect in the input
// step of the next engine frame, exactly like the window's real events. Positions are screen
// pixels with the origin at the bottom-left and y up (Screen::FromTopLeft converts window
// coordinates). Key names are lower case: letters "a".."z", digits "0".."9", "space", "escape",
// "return", "tab", "backspace", "left", "right", "up", "down", "left shift" and so on (the
// window's own key names, lower-cased).
class Input {
public:
    static InputSystem& System();

    static void InjectPointerDown(const Vec2& screen, int pointerId = 0);
    static void InjectPointerMove(const Vec2& screen, int pointerId = 0);
    static void InjectPointerUp(const Vec2& screen, int pointerId = 0);
    static void InjectPointerCancel(int pointerId = 0);
    static void InjectKeyDown(std::string_view key);
    static void InjectKeyUp(std::string_view key);
    // Down and up in the same frame: GetKeyDown is true for that one frame.
    static void InjectKeyPress(std::string_view key);
    // A press and release at the centre of the button's rectangle, handled in the next frame.
    // False when the button is not laid out on an active screen canvas.
    static bool ClickButton(Button* button, int pointerId = 0);

    static bool GetKey(std::string_view key);
    static bool GetKeyDown(std::string_view key);
    static bool GetKeyUp(std::string_view key);
    static bool GetPointer(int pointerId = 0);
    static bool GetPointerDown(int pointerId = 0);
    static bool GetPointerUp(int pointerId = 0);
    static Vec2 PointerPosition(int pointerId = 0);

    // Creates a pan recogniser and registers it; it lives until RemoveGesture.
    static std::shared_ptr<PanGesture> AddPanGesture(float minimumDistancePixels = 0.0f);
    static void RemoveGesture(const std::shared_ptr<PanGesture>& gesture);

    static void SetShowTouches(bool show);
    static bool ShowTouches();

    // Lower case, surrounding spaces dropped, a few aliases ("esc" -> "escape", " " -> "space",
    // "enter" -> "return", "alpha1" -> "1").
    static std::string NormaliseKeyName(std::string_view key);
};

}  // namespace engine
