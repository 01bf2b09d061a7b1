/*
 * Drives the game in a window: takes the window from the opener or opens one, then loops until a
 * quit or the given frame count. A pass reads the window's geometry, feeds the events to the input
 * bridge, steps the host, draws, swaps and records the times. A frame count above 0 makes a fixed
 * run: constant dt, no sound device, no pacing, an optional screenshot of the last frame and a
 * timing summary at the end. The host must have been started before, and the exits from the run
 * shut it down.
 */
#include "app/WindowRunner.h"

#include <SDL.h>
#include <epoxy/gl.h>


#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "app/FrameLog.h"
#include "app/GameHost.h"
#include "app/InputBridge.h"
#include "app/LaunchClock.h"
#include "app/QuitSignal.h"
#include "app/Renderer.h"
#include "app/Screenshot.h"
#include "app/Window.h"
#include "app/WindowOpener.h"
#include "engine/core/Engine.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/ui/Screen.h"

namespace kuji::app {
namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Mean frame time of a fixed-length run, leaving out the first frames (shader compiles,
// first glyphs and pictures).
struct FrameTimes {
    static constexpr int kWarmUp = 10;
    int frames = 0;
    double totalMs = 0.0;
    double drawMs = 0.0;
    double worstMs = 0.0;
    void Add(int frameIndex, double frameMs, double drawOnlyMs) {
        // Frames 0 to 9 are dropped, so a run of 60 frames averages over 50.
        if (frameIndex < kWarmUp) return;
        ++frames;
        totalMs += frameMs;
        drawMs += drawOnlyMs;
        worstMs = std::max(worstMs, frameMs);
    }
};

}  // namespace

int WindowRunner::Run() {
    const LaunchOptions& options = host_.Options();
    bool fixedRun = options.frames > 0;
    // Take waits for the opening thread and makes the context current here, so it must come before
    // anything that uses GL.
    std::unique_ptr<Window> window = opener_ ? opener_->Take() : Window::Open(options);
    if (!window) {
        std::fprintf(stderr, "kuji: cannot open the window (see the log above); --headless runs without one\n");
        // A failed start also has to shut the host down, since the game is already loaded by now.
        host_.Quit();
        return 1;
    }
    // Declared after the window, so it is destroyed first, while the window still exists.
    Renderer renderer;
    if (!renderer.Valid()) {
        std::fprintf(stderr, "kuji: the GL drawing could not start (see the log above)\n");
        host_.Quit();
        return 1;
    }
    renderer.Overlay().SetVisible(options.overlay);
    // Sound for players; fixed runs (screenshots, CI) stay silent and the same on every machine.
    if (!fixedRun) host_.GetEngine().GetSystem<engine::AudioSystem>().OpenDevice();
    InputBridge input;
    FrameTimes times;
    Clock::time_point last = Clock::now();
    const Clock::time_point runStart = last;
    bool quit = false;

    for (int frame = 0; !quit && (!fixedRun || frame < options.frames); ++frame) {
        Clock::time_point frameStart = Clock::now();
        // Read anew on each pass, so a resize takes effect, but only once and before polling:
        // input, screen, camera and drawing then share one drawable size and area within the
        // frame.
        WindowSize drawable = window->DrawableSize();
        PixelRect area = window->GameArea();
        input.SetGeometry(area, drawable.height, window->PixelRatio());
        engine::Screen::SetSize(area.width, area.height);
        engine::Camera::SetScreenSize(area.width, area.height);

        SDL_Event event;
        while (window->Poll(event)) {
            // These branches only add reactions; the event still goes on to the input bridge, F1
            // included. On lost focus the held input is let go, because the matching key-up may
            // never reach this window. After SDL_QUIT the queue is still emptied, but nothing more
            // is handed on.
            if (event.type == SDL_QUIT) quit = true;
            else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) input.ReleaseAll();
            else if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F1 && !event.key.repeat) renderer.Overlay().Toggle();
            if (!quit) input.Handle(event);
        }
        // Checked before the step, so a quit leaves the loop without stepping or drawing another
        // frame.
        if (quit || QuitSignal::Raised() || host_.QuitRequested()) break;

        // A fixed run is the same on every machine; real time never jumps more than kMaxDt
        // (a dragged window or a breakpoint).
        float dt = fixedRun ? 1.0f / 60.0f
                            : std::clamp(static_cast<float>(Milliseconds(frameStart - last) / 1000.0), 0.0f, kMaxDt);
        // Measured from start to start, so the next dt includes this frame's swap and sleep. After
        // a stall of 250 ms the game advances by 0.1 s and does not catch up.
        last = frameStart;
        Clock::time_point stepStart = Clock::now();
        host_.Step(dt);
        double stepMs = Milliseconds(Clock::now() - stepStart);

        Clock::time_point drawStart = Clock::now();
        renderer.Draw(host_.GetEngine(), drawable.width, drawable.height, area, window->PixelRatio());
        // With 60 frames this is frame 59. A run that quits earlier has no last frame and so saves
        // no screenshot.
        bool lastFrame = fixedRun && frame + 1 == options.frames;
        // Waits for the GPU, so the last draw time includes its work; on other frames drawMs can
        // end before the GPU is done.
        if (lastFrame) glFinish();
        double drawMs = Milliseconds(Clock::now() - drawStart);
        if (lastFrame && !options.screenshotPath.empty()) {
            // The picture must be read before the swap, which leaves the back buffer's content
            // undefined. A failed save ends the run with exit code 1.
            if (Screenshot::SaveBackBuffer(options.screenshotPath, drawable.width, drawable.height))
                engine::Log::Info("screenshot " + options.screenshotPath + " (" + std::to_string(drawable.width) + " x " +
                                  std::to_string(drawable.height) + ")");
            else {
                host_.Quit();
                return 1;
            }
        }
        window->Swap();
        if (frame == 0) {
            // Without this wait the logged time could come before the GPU has finished the frame.
            glFinish();
            engine::Log::Info("first frame on screen " + std::to_string(static_cast<int>(LaunchClock::MillisecondsSinceLaunch())) +
                              " ms after launch");
        }
        // The software renderer draws at the swap: it counts as drawing.
        double drawAndSwapMs = Milliseconds(Clock::now() - drawStart);
        // Written before the sleep below, so the log holds the time worked, while the overlay and
        // the summary get the frame with its pacing.
        if (frameLog_)
            frameLog_->Write(FrameLog::Of(Milliseconds(Clock::now() - frameStart), stepMs, host_.GetEngine().LastStepTimes(),
                                          drawAndSwapMs));
        // At most about 60 frames a second in real time: drivers and virtual displays that do not
        // wait for the screen would otherwise spin the CPU. With vertical sync this never waits.
        if (!fixedRun) std::this_thread::sleep_until(frameStart + std::chrono::microseconds(16400));
        double frameMs = Milliseconds(Clock::now() - frameStart);
        renderer.Overlay().RecordFrame(frameMs);
        times.Add(frame, frameMs, drawMs);
    }

    input.ReleaseAll();
    host_.Quit();
    if (frameLog_) engine::Log::Info(frameLog_->Describe());
    if (!fixedRun) {
        double seconds = Milliseconds(Clock::now() - runStart) / 1000.0;
        engine::Log::Info("ran " + std::to_string(host_.FramesStepped()) + " frames in " + std::to_string(seconds) + " s");
    }
    // A run of 10 frames or fewer has only warm-up frames, and the means below would divide by
    // zero.
    if (fixedRun && times.frames > 0) {
        std::fprintf(stderr, "kuji: %d frames at %d x %d on %s: mean frame %.2f ms (drawing %.2f ms), worst %.2f ms\n",
                     times.frames, window->DrawableSize().width, window->DrawableSize().height, window->RendererName().c_str(),
                     times.totalMs / times.frames, times.drawMs / times.frames, times.worstMs);
    }
    return 0;
}

}  // namespace kuji::app
