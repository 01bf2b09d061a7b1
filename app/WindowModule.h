#pragma once
#include <string>

namespace kuji::app {

class FrameLog;
class GameHost;

// The window side of kuji (SDL, GL, fonts and their many libraries) is a module next to the
// binary, loaded only when a window opens: headless runs start sooner and smaller without it.
class WindowModule {
public:
    // The name of the entry the module exports: int (GameHost*, FrameLog*), the runner's exit code.
    static constexpr const char* kEntry = "kuji_window_run";

    // Loads the module and runs the window; exit code 1 (the reason logged) when it cannot load.
    static int Run(GameHost& host, FrameLog* frameLog);
    // Where the module is looked for: beside the running binary.
    static std::string Path();
};

}  // namespace kuji::app
