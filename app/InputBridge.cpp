/*
 * Turns SDL mouse, touch and key events into calls on engine::Input. Handle unpacks an event and
 * passes window points to the mouse and finger methods, which convert them with ToScreen, and key
 * names to Key. What is held lives in mouseHeld_, fingers_ and keysHeld_, so a move or release
 * whose press was not accepted is dropped. SetGeometry has to be called again whenever the layout
 * or pixel ratio changes, since each conversion uses the stored values.
 */
#include "app/InputBridge.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>

#include "engine/ui/Input.h"

namespace kuji::app {

void InputBridge::SetGeometry(const PixelRect& gameArea, int drawableHeight, float pixelRatio) {
    area_ = gameArea;
    drawableHeight_ = std::max(1, drawableHeight);
    pixelRatio_ = pixelRatio > 0.0f ? pixelRatio : 1.0f;
}

// Flips y before taking off the area's origin, so area_.y counts from the bottom of the drawable.
// With ratio 2, height 1200 and an area at (100, 50), window point (200, 100) becomes (400, 1000)
// and then (300, 950).
engine::Vec2 InputBridge::ToScreen(float windowX, float windowY) const {
    float px = windowX * pixelRatio_;
    float pyFromBottom = drawableHeight_ - windowY * pixelRatio_;
    return {px - area_.x, pyFromBottom - area_.y};
}

std::string InputBridge::KeyName(int sdlKeycode) {
    std::string name = SDL_GetKeyName(static_cast<SDL_Keycode>(sdlKeycode));
    // The unsigned char parameter matters: tolower is undefined for negative values, which the
    // bytes of non-ASCII key names can be.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    return engine::Input::NormaliseKeyName(name);
}

// Gives a known finger its existing id. Otherwise it returns -1, or with `create` takes the lowest
// free id: with 0 and 2 in use, the new finger gets 1.
int InputBridge::PointerForFinger(long long fingerId, bool create) {
    if (auto found = fingers_.find(fingerId); found != fingers_.end()) return found->second;
    if (!create) return -1;
    std::set<int> used;
    for (const auto& [finger, pointer] : fingers_) used.insert(pointer);
    // The held mouse occupies id 0, so a touch that starts during a drag begins at 1.
    if (mouseHeld_) used.insert(0);
    int id = 0;
    while (used.count(id)) ++id;
    fingers_[fingerId] = id;
    return id;
}

bool InputBridge::MouseDown(float x, float y) {
    engine::Vec2 p = ToScreen(x, y);
    if (mouseHeld_ || p.x < 0 || p.y < 0 || p.x >= area_.width || p.y >= area_.height) return false;  // on the bars
    mouseHeld_ = true;
    engine::Input::InjectPointerDown(p, 0);
    return true;
}

void InputBridge::MouseMove(float x, float y) {
    if (mouseHeld_) engine::Input::InjectPointerMove(ToScreen(x, y), 0);
}

// There is no bounds check here: a drag that ends on the bars or outside the window must still
// lift the pointer.
void InputBridge::MouseUp(float x, float y) {
    if (!mouseHeld_) return;
    mouseHeld_ = false;
    engine::Input::InjectPointerUp(ToScreen(x, y), 0);
}

void InputBridge::FingerDown(long long finger, float x, float y) {
    engine::Vec2 p = ToScreen(x, y);
    // A touch that starts outside the area gets no id, so its later moves and lift are ignored
    // even if it slides inside.
    if (p.x < 0 || p.y < 0 || p.x >= area_.width || p.y >= area_.height) return;
    engine::Input::InjectPointerDown(p, PointerForFinger(finger, true));
}

void InputBridge::FingerMove(long long finger, float x, float y) {
    int pointer = PointerForFinger(finger, false);
    if (pointer >= 0) engine::Input::InjectPointerMove(ToScreen(x, y), pointer);
}

void InputBridge::FingerUp(long long finger, float x, float y) {
    int pointer = PointerForFinger(finger, false);
    if (pointer < 0) return;
    engine::Input::InjectPointerUp(ToScreen(x, y), pointer);
    // Erased only after the lift is injected; from here the id is free for the next touch.
    fingers_.erase(finger);
}

void InputBridge::Key(const std::string& name, bool down) {
    if (name.empty()) return;
    if (down) {
        if (!keysHeld_.insert(name).second) return;  // auto-repeat
        engine::Input::InjectKeyDown(name);
    } else if (keysHeld_.erase(name)) {
        engine::Input::InjectKeyUp(name);
    }
}

bool InputBridge::Handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
            // SDL also reports touches as mouse events under this id; taking them would inject the
            // same touch twice.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) return false;
            if (!MouseDown(static_cast<float>(event.button.x), static_cast<float>(event.button.y))) return false;
            SDL_CaptureMouse(SDL_TRUE);  // a drag may leave the window
            return true;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) return false;
            MouseMove(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
            return true;
        case SDL_MOUSEBUTTONUP:
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) return false;
            MouseUp(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
            SDL_CaptureMouse(SDL_FALSE);
            return true;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Touch positions are fractions of the window.
            SDL_Window* window = SDL_GetWindowFromID(event.tfinger.windowID);
            // Without a window the fractions are passed on unscaled.
            int w = 1, h = 1;
            if (window) SDL_GetWindowSize(window, &w, &h);
            float x = event.tfinger.x * w, y = event.tfinger.y * h;
            long long finger = static_cast<long long>(event.tfinger.fingerId);
            if (event.type == SDL_FINGERDOWN) FingerDown(finger, x, y);
            else if (event.type == SDL_FINGERMOTION) FingerMove(finger, x, y);
            else FingerUp(finger, x, y);
            return true;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (!event.key.repeat) Key(KeyName(event.key.keysym.sym), event.type == SDL_KEYDOWN);
            return true;
        default: return false;
    }
}

// Pointers are cancelled rather than lifted, while keys get an ordinary key up. Clearing the held
// state means a release arriving later injects nothing.
void InputBridge::ReleaseAll() {
    if (mouseHeld_) {
        engine::Input::InjectPointerCancel(0);
        mouseHeld_ = false;
        SDL_CaptureMouse(SDL_FALSE);
    }
    for (const auto& [finger, pointer] : fingers_) engine::Input::InjectPointerCancel(pointer);
    fingers_.clear();
    for (const std::string& key : keysHeld_) engine::Input::InjectKeyUp(key);
    keysHeld_.clear();
}

}  // namespace kuji::app
