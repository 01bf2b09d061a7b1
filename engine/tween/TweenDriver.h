#pragma once

namespace engine::tween {

// What a tween animates: reads the start value when the tween starts and writes the value for a
// progress. Engine modules may add their own drivers and play them with tween::Custom. The tween
// system only calls a driver while the tween's target and links are alive.
class TweenDriver {
public:
    virtual ~TweenDriver() = default;

    // Reads the start value; settles the end value (`relative`: the end is a change from the
    // start; `from`: start and end swap, the given value being the start).
    virtual void Start(bool relative, bool from) = 0;
    // Writes the value for `progress`: 0 is the start, 1 the end; overshooting curves go beyond
    // [0, 1] and incremental loops add one per finished loop.
    virtual void Apply(float progress) = 0;
};

}  // namespace engine::tween
