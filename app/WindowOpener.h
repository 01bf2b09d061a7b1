#pragma once
#include <memory>
#include <vector>

#include "app/LaunchOptions.h"
#include "engine/core/Log.h"

struct SDL_Thread;

namespace kuji::app {

class Window;

// Opens the window and its GL context on a thread of its own while the game loads its content:
// loading the GL driver takes about as long as the loading, and both stand before the first
// frame. The display connection is made first, on the calling thread. The thread touches nothing
// of the engine; what it would log is logged when the window is taken.
class WindowOpener {
public:
    explicit WindowOpener(LaunchOptions options);
    ~WindowOpener();
    WindowOpener(const WindowOpener&) = delete;
    WindowOpener& operator=(const WindowOpener&) = delete;

    // Waits for the window and makes its context current on the calling thread. Null when it
    // could not open (the reasons are in the log). Once only.
    std::unique_ptr<Window> Take();

private:
    // An SDL thread: SDL frees what it keeps per thread (the GL context made current there) only
    // for its own.
    static int OpenOnThread(void* opener);
    void Join();

    LaunchOptions options_;
    std::unique_ptr<Window> window_;
    std::vector<engine::Log::Line> lines_;
    SDL_Thread* thread_ = nullptr;
};

}  // namespace kuji::app
