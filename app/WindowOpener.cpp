#include "app/WindowOpener.h"

#include <SDL.h>

#include "app/Window.h"

namespace kuji::app {

WindowOpener::WindowOpener(LaunchOptions options) : options_(std::move(options)) {
    if (!Window::StartVideo()) return;
    thread_ = SDL_CreateThread(&WindowOpener::OpenOnThread, "window", this);
    // No thread: the window opens here and now.
    if (!thread_) OpenOnThread(this);
}

WindowOpener::~WindowOpener() { Join(); }

int WindowOpener::OpenOnThread(void* opener) {
    auto* self = static_cast<WindowOpener*>(opener);
    self->window_ = Window::OpenStarted(self->options_, self->lines_);
    if (self->window_) self->window_->ReleaseCurrent();
    return 0;
}

void WindowOpener::Join() {
    if (thread_) SDL_WaitThread(thread_, nullptr);
    thread_ = nullptr;
}

std::unique_ptr<Window> WindowOpener::Take() {
    Join();
    for (const engine::Log::Line& line : lines_) engine::Log::Write(line.level, line.text);
    lines_.clear();
    if (!window_) return nullptr;
    window_->MakeCurrent();
    // The swap interval belongs to the context current on this thread.
    window_->SetVsync(options_.frames == 0);
    return std::move(window_);
}

}  // namespace kuji::app
