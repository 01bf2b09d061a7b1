#pragma once

namespace kuji::app {

class FrameLog;
class GameHost;

// Window mode: events into the engine's input, a frame stepped in real time (dt clamped) or at
// a fixed 1/60 s when a frame count is given, then drawn. Closing the window quits the game
// cleanly. Returns the exit code.
class WindowRunner {
public:
    static constexpr float kMaxDt = 0.1f;

    // `frameLog` (may be null) gets one line per frame.
    explicit WindowRunner(GameHost& host, FrameLog* frameLog = nullptr) : host_(host), frameLog_(frameLog) {}
    int Run();

private:
    GameHost& host_;
    FrameLog* frameLog_;
};

}  // namespace kuji::app
