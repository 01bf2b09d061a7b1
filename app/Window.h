#pragma once
#include <memory>
#include <string>

#include "app/WindowLayout.h"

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
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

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
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    std::string rendererName_;
};

}  // namespace kuji::app
