#include "app/WindowOpener.h"

#include "app/Window.h"

namespace kuji::app {

WindowOpener::WindowOpener(LaunchOptions options) : options_(std::move(options)) {
    if (!Window::StartVideo()) return;
    thread_ = std::thread([this] {
        window_ = Window::OpenStarted(options_, lines_);
        if (window_) window_->ReleaseCurrent();
    });
}

WindowOpener::~WindowOpener() {
    if (thread_.joinable()) thread_.join();
}

std::unique_ptr<Window> WindowOpener::Take() {
    if (thread_.joinable()) thread_.join();
    for (const engine::Log::Line& line : lines_) engine::Log::Write(line.level, line.text);
    lines_.clear();
    if (!window_) return nullptr;
    window_->MakeCurrent();
    // The swap interval belongs to the context current on this thread.
    window_->SetVsync(options_.frames == 0);
    return std::move(window_);
}

}  // namespace kuji::app
