#pragma once

namespace kuji::app {

class FrameLog;
class GameHost;

// Steps the game without a window: a fixed dt of 1/60 s, as fast as possible.
class HeadlessRunner {
public:
    static constexpr float kFixedDt = 1.0f / 60.0f;

    // `frameLog` (may be null) gets one line per frame.
    explicit HeadlessRunner(GameHost& host, FrameLog* frameLog = nullptr) : host_(host), frameLog_(frameLog) {}
    // Steps `frames` frames (0: until the game asks to quit or a quit signal arrives), then runs
    // the application quit. Returns the exit code.
    int Run(int frames, float dt = kFixedDt);

private:
    static void LogHomeReady();

    GameHost& host_;
    FrameLog* frameLog_;
};

}  // namespace kuji::app
