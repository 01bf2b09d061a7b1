#pragma once
#include <cstdint>

namespace engine {

// Clock state of one engine. Game time advances by real time x time scale.
struct Clock {
    float timeScale = 1.0f;
    double gameTime = 0.0;
    double realTime = 0.0;
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float fixedDeltaTime = 0.02f;
    int maxFixedStepsPerFrame = 5;
    double fixedAccumulator = 0.0;
    uint64_t frameCount = 0;
    bool inFixedStep = false;
};

// Static access to the current engine's clock, for game code.
class Time {
public:
    static float DeltaTime();  // the fixed step inside physics-step calls
    static float UnscaledDeltaTime();
    static float FixedDeltaTime();
    static double GameTime();
    static double RealTime();
    static float TimeScale();
    static void SetTimeScale(float scale);  // negative values clamp to 0
    static uint64_t FrameCount();
};

}  // namespace engine
