/*
 * Builds tweens and sequences for game code and forwards target-based calls to the current
 * engine's TweenSystem. Creation wraps a getter and setter in a driver and hands it to the
 * system's Add, which returns the handle. Creating calls obtain the system through GetSystem,
 * while killing, completing and querying only look for an existing one, so with no engine or no
 * system they report 0 or false.
 */
#include "engine/tween/ValueTweens.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/tween/OffsetPathDriver.h"
#include "engine/tween/TweenSystem.h"

namespace engine::tween {
namespace {

// Swings over the whole duration, at least two so that the path leaves the start and comes back.
int Segments(int vibrato, float duration) {
    // 10 swings per second over 0.5 seconds give 5; over 0.1 seconds the product is 1 and is
    // raised to 2.
    return std::max(2, static_cast<int>(std::lround(static_cast<float>(vibrato) * std::max(duration, 0.0f))));
}

// Null when there is no current engine or its system was not created, so asking about tweens does
// not bring one into being.
TweenSystem* ExistingSystem() {
    return Engine::HasCurrent() ? Engine::Current().FindSystem<TweenSystem>() : nullptr;
}

}  // namespace

namespace detail {

// The header only declares this template, so To links just for the types instantiated below; the
// list has to cover everything kTweenable accepts.
template <class T>
Tween MakeValueTween(Object* target, std::function<T()> getter, std::function<void(const T&)> setter,
                     const T& endValue, float duration) {
    return System().Add(std::make_unique<ValueDriver<T>>(std::move(getter), std::move(setter), endValue), target,
                        duration);
}

template Tween MakeValueTween<float>(Object*, std::function<float()>, std::function<void(const float&)>,
                                     const float&, float);
template Tween MakeValueTween<int>(Object*, std::function<int()>, std::function<void(const int&)>, const int&,
                                   float);
template Tween MakeValueTween<Vec2>(Object*, std::function<Vec2()>, std::function<void(const Vec2&)>,
                                    const Vec2&, float);
template Tween MakeValueTween<Vec3>(Object*, std::function<Vec3()>, std::function<void(const Vec3&)>,
                                    const Vec3&, float);
template Tween MakeValueTween<Vec4>(Object*, std::function<Vec4()>, std::function<void(const Vec4&)>,
                                    const Vec4&, float);
template Tween MakeValueTween<Color>(Object*, std::function<Color()>, std::function<void(const Color&)>,
                                     const Color&, float);
template Tween MakeValueTween<Quat>(Object*, std::function<Quat()>, std::function<void(const Quat&)>,
                                    const Quat&, float);

}  // namespace detail

// Needs a current engine; unlike ExistingSystem it does not check for one.
TweenSystem& System() { return Engine::Current().GetSystem<TweenSystem>(); }

Tween Shake(Object* target, std::function<Vec3()> getter, std::function<void(const Vec3&)> setter,
            float duration, const Vec3& strength, int vibrato, float randomness, bool fadeOut) {
    // The rate per second becomes a total here, so the driver is given the swings of the whole
    // duration.
    OffsetPathDriver::Shake shake{strength, Segments(vibrato, duration), randomness, fadeOut};
    return Custom(target, std::make_unique<OffsetPathDriver>(std::move(getter), std::move(setter), shake),
                  duration);
}

Tween Punch(Object* target, std::function<Vec3()> getter, std::function<void(const Vec3&)> setter,
            const Vec3& punch, float duration, int vibrato, float elasticity) {
    OffsetPathDriver::Punch settings{punch, Segments(vibrato, duration), elasticity};
    return Custom(target, std::make_unique<OffsetPathDriver>(std::move(getter), std::move(setter), settings),
                  duration);
}

Tween Custom(Object* target, std::unique_ptr<TweenDriver> driver, float duration) {
    // Without a driver nothing is added and the system is not even looked up; the caller gets a
    // default-constructed handle.
    if (!driver) return Tween{};
    return System().Add(std::move(driver), target, duration);
}

Sequence CreateSequence() { return System().AddSequence(); }

int Kill(const Object* target, bool complete) {
    TweenSystem* system = ExistingSystem();
    return system ? system->Kill(target, complete) : 0;
}

int KillAll(bool complete) {
    TweenSystem* system = ExistingSystem();
    return system ? system->KillAll(complete) : 0;
}

int Complete(const Object* target) {
    TweenSystem* system = ExistingSystem();
    return system ? system->Complete(target) : 0;
}

bool IsTweening(const Object* target) {
    TweenSystem* system = ExistingSystem();
    return system && system->IsTweening(target);
}

}  // namespace engine::tween
