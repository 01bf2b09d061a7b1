#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/WindowLayout.h"
#include "engine/core/Log.h"

struct SDL_Window;
union SDL_Event;

namespace kuji::app {

struct LaunchOptions;

// The SDL window with its OpenGL 3.3 core context. High-DPI aware: the drawable may have more
// pixels than the window has points.
class Window {
public:
    // Null (with the reason in the log) when there is no display or no suitable GL.
    static std::unique_ptr<Window> Open(const LaunchOptions& options);
    // Open in two steps. The display connection first, on the game's thread: SDL sets the
    // process's locale for a moment there. False (with the reason in the log) without a display.
    static bool StartVideo();
    // Then the window and its context, which may run on another thread while the game loads:
    // what it would log goes to `lines` instead.
    static std::unique_ptr<Window> OpenStarted(const LaunchOptions& options, std::vector<engine::Log::Line>& lines);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // The GL context follows the thread that draws: released on one, made current on the next.
    void MakeCurrent();
    void ReleaseCurrent();

    bool Poll(SDL_Event& event);
    void Swap();
    void SetVsync(bool on);

    WindowSize Size() const;          // points
    WindowSize DrawableSize() const;  // pixels
    // The game area inside the drawable (pixels, origin bottom-left).
    PixelRect GameArea() const { return WindowLayout::Letterbox(DrawableSize().width, DrawableSize().height); }
    // Drawable pixels per window point.
    float PixelRatio() const;
    const std::string& RendererName() const { return rendererName_; }

private:
    Window() = default;
    using Report = std::function<void(engine::Log::Level, std::string)>;
    static std::unique_ptr<Window> OpenReporting(const LaunchOptions& options, const Report& report);
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    std::string rendererName_;
};

}  // namespace kuji::app
