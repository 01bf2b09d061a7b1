#pragma once
// Tweens of any value through a getter and a setter, shakes and punches of any 3D value,
// sequences, and killing by target. Node shortcuts are in TransformTweens.h.
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenDriver.h"
#include "engine/tween/ValueDriver.h"

namespace engine::tween {

class TweenSystem;

namespace detail {
template <class T>
Tween MakeValueTween(Object* target, std::function<T()> getter, std::function<void(const T&)> setter,
                     const T& endValue, float duration);
}  // namespace detail

// The current engine's tween system.
TweenSystem& System();

// Animates any value from what `getter` returns when the tween starts to `endValue`. The value
// type (float, int, Vec2, Vec3, Vec4, Color, Quat) is the getter's return type. The tween is
// found by Kill(target) and dies quietly when `target` is destroyed; the getter and setter are
// only called while it lives, so they may reach into it. For example a fill amount:
//   To(image, [image] { return image->fillAmount; }, [image](float v) { image->SetFillAmount(v); }, 1.0f, 0.5f);
template <class Getter, class Setter, class End>
Tween To(Object* target, Getter&& getter, Setter&& setter, const End& endValue, float duration) {
    using T = std::remove_cvref_t<std::invoke_result_t<Getter&>>;
    static_assert(kTweenable<T>, "tween values are float, int, Vec2, Vec3, Vec4, Color or Quat");
    return detail::MakeValueTween<T>(target, std::function<T()>(std::forward<Getter>(getter)),
                                     std::function<void(const T&)>(std::forward<Setter>(setter)),
                                     static_cast<T>(endValue), duration);
}

// The same without a target: only its handle and KillAll reach it.
template <class Getter, class Setter, class End>
Tween To(Getter&& getter, Setter&& setter, const End& endValue, float duration) {
    return To(nullptr, std::forward<Getter>(getter), std::forward<Setter>(setter), endValue, duration);
}

// Shakes a 3D value around its start value and brings it back: `vibrato` swings per second, each
// up to `strength` on each axis, off the line of the last by up to `randomness` degrees (0..180),
// shrinking to nothing when `fadeOut`. Deterministic for a seeded engine::Random.
Tween Shake(Object* target, std::function<Vec3()> getter, std::function<void(const Vec3&)> setter,
            float duration, const Vec3& strength, int vibrato = 10, float randomness = 90.0f,
            bool fadeOut = true);

// Knocks a 3D value by `punch` and lets it swing back to its start value: `vibrato` swings per
// second, each swing back going past the start by `elasticity` (0..1) of the swing.
Tween Punch(Object* target, std::function<Vec3()> getter, std::function<void(const Vec3&)> setter,
            const Vec3& punch, float duration, int vibrato = 10, float elasticity = 1.0f);

// A tween of a module's own kind of value.
Tween Custom(Object* target, std::unique_ptr<TweenDriver> driver, float duration);

// An empty sequence to build right away (see Sequence.h).
Sequence CreateSequence();

// Every tween and sequence on `target`; with complete, each first jumps to its end value and
// fires OnComplete. Return how many they reached. Safe from inside any tween callback.
int Kill(const Object* target, bool complete = false);
int KillAll(bool complete = false);
int Complete(const Object* target);
bool IsTweening(const Object* target);

}  // namespace engine::tween
