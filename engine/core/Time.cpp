/*
 * Answers time queries by looking up the current engine's clock on every call, so results follow
 * whichever engine is current and nothing is cached.
 */
#include "engine/core/Time.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace engine {

namespace {
Clock& CurrentClock() { return Engine::Current().GetClock(); }
}  // namespace

float Time::DeltaTime() {
    const Clock& clock = CurrentClock();
    return clock.inFixedStep ? clock.fixedDeltaTime : clock.deltaTime;
}
float Time::UnscaledDeltaTime() { return CurrentClock().unscaledDeltaTime; }
float Time::FixedDeltaTime() { return CurrentClock().fixedDeltaTime; }
double Time::GameTime() { return CurrentClock().gameTime; }
double Time::RealTime() { return CurrentClock().realTime; }
float Time::TimeScale() { return CurrentClock().timeScale; }
// With 0 as the first argument, std::max turns NaN into 0 as well.
void Time::SetTimeScale(float scale) { CurrentClock().timeScale = std::max(0.0f, scale); }
uint64_t Time::FrameCount() { return CurrentClock().frameCount; }

}  // namespace engine
