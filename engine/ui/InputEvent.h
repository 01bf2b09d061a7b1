#pragma once
#include <string>

#include "engine/math/Math.h"

namespace engine {

// One raw input event as the window (or a test, or the autoplay bot) reports it.
// Positions are screen pixels, origin bottom-left, y up. Key names as Input::NormaliseKeyName.
struct InputEvent {
    enum class Type { PointerDown, PointerMove, PointerUp, PointerCancel, KeyDown, KeyUp };
    Type type = Type::PointerMove;
    int pointerId = 0;  // 0 for the mouse and the first finger
    Vec2 position{0.0f};
    std::string key;
};

}  // namespace engine
