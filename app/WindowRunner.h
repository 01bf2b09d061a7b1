#pragma once

namespace kuji::app {

class FrameLog;
class GameHost;
class WindowOpener;

// Window mode: events into the engine's input, a frame stepped in real time (dt clamped) or at
// a fixed 1/60 s when a frame count is given, then drawn. Closing the window quits the game
// cleanly. Returns the exit code.
class WindowRunner {
public:
    static constexpr float kMaxDt = 0.1f;

    // `frameLog` (may be null) gets one line per frame. `opener` (may be null): the window it has
    // been opening; without one, the window opens when the run starts.
    explicit WindowRunner(GameHost& host, FrameLog* frameLog = nullptr, WindowOpener* opener = nullptr)
        : host_(host), frameLog_(frameLog), opener_(opener) {}
    int Run();

private:
    GameHost& host_;
    FrameLog* frameLog_;
    WindowOpener* opener_;
};

}  // namespace kuji::app
