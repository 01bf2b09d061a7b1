/*
 * Runs the game loop with no window, stepping the host by a fixed dt without waiting between
 * frames, then quits it and logs the timing summary.
 */
#include "app/HeadlessRunner.h"

#include <chrono>

#include "app/FrameLog.h"
#include "app/GameHost.h"
#include "app/LaunchClock.h"
#include "app/QuitSignal.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace kuji::app {

int HeadlessRunner::Run(int frames, float dt) {
    using Clock = std::chrono::steady_clock;
    for (int frame = 0; frames == 0 || frame < frames; ++frame) {
        // Checked before each step, so a quit raised earlier means no further frame runs, not even
        // the first.
        if (host_.QuitRequested() || QuitSignal::Raised()) break;
        Clock::time_point start = Clock::now();
        host_.Step(dt);
        if (frame == 0) LogHomeReady();
        if (frameLog_) {
            double stepMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            // Nothing is drawn, so the step time is also the frame's total and draw is 0.
            frameLog_->Write(FrameLog::Of(stepMs, stepMs, host_.GetEngine().LastStepTimes(), 0.0));
        }
    }
    host_.Quit();
    if (frameLog_) engine::Log::Info(frameLog_->Describe());
    return 0;
}

// The first frame has run the game's start: the home screen is up and takes taps.
void HeadlessRunner::LogHomeReady() {
    const double ms = LaunchClock::MillisecondsSinceLaunch();
    // A negative time logs nothing.
    if (ms >= 0) engine::Log::Info("home screen ready " + std::to_string(static_cast<int>(ms)) + " ms after launch");
}

}  // namespace kuji::app
