#pragma once

namespace engine::tween {

// Easing curves: map the linear progress t in [0, 1] of a tween onto the progress of its value.
// Every curve gives 0 at t = 0 and 1 at t = 1, except the flashes with an even count, which end
// back at 0 (the start value).
enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
    InElastic,
    OutElastic,
    InOutElastic,
    Flash,
    InFlash,
    OutFlash,
    InOutFlash,
};

inline constexpr Ease kDefaultEase = Ease::OutQuad;
inline constexpr Ease kLastEase = Ease::InOutFlash;

// The shape parameters of the curves that take one:
// - Back: `overshoot` is how far the value goes beyond its ends (1.70158 is about 10%).
// - Elastic: `overshoot` is the amplitude (values below 1 count as 1) and `period` the length of
//   one oscillation in units of the duration (0 picks 0.3, or 0.45 for InOutElastic).
// - Flash: `overshoot` is the number of flashes (rounded, at least 1): the value goes to the end
//   and back once per two flashes, so an even count ends on the start value. `period` in [0, 1] is
//   how much of the flashes' amplitude has faded by the end (0: none).
inline constexpr float kDefaultOvershoot = 1.70158f;
inline constexpr float kDefaultPeriod = 0.0f;

// The curve's value at t (clamped to [0, 1]).
float Evaluate(Ease ease, float t, float overshoot = kDefaultOvershoot, float period = kDefaultPeriod);

// The curve's name as written in code ("OutBounce"), for logs and test names.
const char* EaseName(Ease ease);

}  // namespace engine::tween
