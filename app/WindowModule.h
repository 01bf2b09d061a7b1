#pragma once
#include <string>

#include "app/LaunchOptions.h"

namespace kuji::app {

class FrameLog;
class GameHost;
class WindowOpener;

// The window side of kuji (SDL, GL, fonts and their many libraries) is a module next to the
// binary, loaded only when a window opens: headless runs start sooner and smaller without it.
class WindowModule {
public:
    // The entries the module exports, called by name.
    static constexpr const char* kOpenEntry = "kuji_window_open";    // WindowOpener* (const LaunchOptions*)
    static constexpr const char* kRunEntry = "kuji_window_run";      // int (GameHost*, FrameLog*, WindowOpener*)
    static constexpr const char* kDropEntry = "kuji_window_drop";    // void (WindowOpener*)

    WindowModule() = default;
    ~WindowModule();
    WindowModule(const WindowModule&) = delete;
    WindowModule& operator=(const WindowModule&) = delete;

    // Loads the module and starts opening the window while the game loads; false (the reason
    // logged) when the module cannot load.
    bool StartOpening(const LaunchOptions& options);
    // Runs the window until the game quits: the runner's exit code, 1 when the module did not load.
    int Run(GameHost& host, FrameLog* frameLog);
    // Where the module is looked for: beside the running binary.
    static std::string Path();

private:
    void* Entry(const char* name) const;

    void* module_ = nullptr;
    WindowOpener* opener_ = nullptr;
};

}  // namespace kuji::app
