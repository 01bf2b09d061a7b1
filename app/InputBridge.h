#pragma once
#include <map>
#include <set>
#include <string>

#include "app/WindowLayout.h"
#include "engine/math/Math.h"

union SDL_Event;

namespace kuji::app {

// Window events into the engine's input queue. The left mouse button is the finger (pointer 0);
// touches get pointer ids of their own (the first free one, so a lone finger is 0 too); keys go
// by their lower-case names. Positions become screen pixels of the game area, y up.
class InputBridge {
public:
    // Where the game area is and how many drawable pixels a window point spans.
    void SetGeometry(const PixelRect& gameArea, int drawableHeight, float pixelRatio);

    // True when the event was input (and queued).
    bool Handle(const SDL_Event& event);
    // Lifts every held pointer and key: the window lost focus or is closing.
    void ReleaseAll();

    // The same steps without SDL types (window points, y down; touches as fractions of the window).
    bool MouseDown(float x, float y);
    void MouseMove(float x, float y);
    void MouseUp(float x, float y);
    void FingerDown(long long finger, float x, float y);
    void FingerMove(long long finger, float x, float y);
    void FingerUp(long long finger, float x, float y);
    void Key(const std::string& name, bool down);

    engine::Vec2 ToScreen(float windowX, float windowY) const;
    static std::string KeyName(int sdlKeycode);
    bool MouseHeld() const { return mouseHeld_; }

private:
    int PointerForFinger(long long fingerId, bool create);

    PixelRect area_;
    int drawableHeight_ = 1;
    float pixelRatio_ = 1.0f;
    bool mouseHeld_ = false;
    std::map<long long, int> fingers_;
    std::set<std::string> keysHeld_;
};

}  // namespace kuji::app
