#include "app/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include "app/LaunchOptions.h"

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>
#endif
#include "engine/core/Log.h"

namespace kuji::app {
namespace {

// Sanitiser builds: the GL driver libraries are unloaded at exit before the leak check runs, so
// whatever they keep would show up as leaks of unknown modules. Pinning every library loaded so
// far lets the report name them (and the test's suppressions match them).
void KeepLoadedLibraries() {
#if defined(__SANITIZE_ADDRESS__)
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            if (info->dlpi_name && info->dlpi_name[0]) dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
#endif
}

}  // namespace

std::unique_ptr<Window> Window::Open(const LaunchOptions& options) {
    if (!StartVideo()) return nullptr;
    return OpenReporting(options, [](engine::Log::Level level, std::string text) { engine::Log::Write(level, text); });
}

std::unique_ptr<Window> Window::OpenStarted(const LaunchOptions& options, std::vector<engine::Log::Line>& lines) {
    return OpenReporting(options, [&lines](engine::Log::Level level, std::string text) {
        lines.push_back({level, std::move(text)});
    });
}

bool Window::StartVideo() {
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");   // fingers arrive as touches, not as a mouse too
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint("SDL_SHUTDOWN_DBUS_ON_QUIT", "1");  // no session bus left behind at exit
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        engine::Log::Error(std::string("window: no display: ") + SDL_GetError());
        return false;
    }
    return true;
}

std::unique_ptr<Window> Window::OpenReporting(const LaunchOptions& options, const Report& report) {
    auto error = [&](std::string text) { report(engine::Log::Level::Error, std::move(text)); };
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    WindowSize size{options.windowWidth, options.windowHeight};
    if (size.width <= 0 || size.height <= 0) {
        SDL_Rect usable{0, 0, 0, 0};
        if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
        size = WindowLayout::DefaultSize(usable.w, usable.h);
    }

    // Without a display SDL falls back to drawing off screen: fine for a fixed run that saves a
    // screenshot, useless for a player, who would get a game nobody can see or close.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::string(driver) == "offscreen" && options.frames == 0) {
        error("window: no display to open a window on (is DISPLAY set?); --headless runs without one");
        return nullptr;
    }

    std::unique_ptr<Window> window(new Window());
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    window->window_ = SDL_CreateWindow("Kuji", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width, size.height, flags);
    if (!window->window_) {
        error(std::string("window: cannot open: ") + SDL_GetError());
        return nullptr;
    }
    SDL_SetWindowMinimumSize(window->window_, 160, 320);
    window->context_ = SDL_GL_CreateContext(window->window_);
    if (!window->context_) {
        error(std::string("window: no OpenGL 3.3 core context: ") + SDL_GetError());
        return nullptr;
    }
    SDL_GL_MakeCurrent(window->window_, window->context_);
    if (epoxy_gl_version() < 33) {
        error("window: OpenGL 3.3 is needed, the driver offers " + std::to_string(epoxy_gl_version() / 10) + "." +
              std::to_string(epoxy_gl_version() % 10));
        return nullptr;
    }
    KeepLoadedLibraries();
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    window->rendererName_ = renderer ? renderer : "unknown";
    report(engine::Log::Level::Info, std::string("window: ") + std::to_string(size.width) + " x " +
                                         std::to_string(size.height) + " on " + (driver ? driver : "?") + ", " +
                                         window->rendererName_);
    window->SetVsync(options.frames == 0);
    return window;
}

Window::~Window() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
}

void Window::MakeCurrent() { SDL_GL_MakeCurrent(window_, context_); }

void Window::ReleaseCurrent() { SDL_GL_MakeCurrent(window_, nullptr); }

bool Window::Poll(SDL_Event& event) { return SDL_PollEvent(&event) != 0; }

void Window::Swap() { SDL_GL_SwapWindow(window_); }

void Window::SetVsync(bool on) {
    // Adaptive sync first; a driver without it gets plain sync.
    if (on && SDL_GL_SetSwapInterval(-1) == 0) return;
    SDL_GL_SetSwapInterval(on ? 1 : 0);
}

WindowSize Window::Size() const {
    WindowSize size;
    SDL_GetWindowSize(window_, &size.width, &size.height);
    return size;
}

WindowSize Window::DrawableSize() const {
    WindowSize size;
    SDL_GL_GetDrawableSize(window_, &size.width, &size.height);
    return size;
}

float Window::PixelRatio() const {
    WindowSize points = Size();
    WindowSize pixels = DrawableSize();
    return points.width > 0 ? static_cast<float>(pixels.width) / points.width : 1.0f;
}

}  // namespace kuji::app
