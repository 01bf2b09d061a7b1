#include "app/WindowModule.h"

#include <dlfcn.h>

#include <filesystem>

#include "engine/core/Log.h"

namespace kuji::app {

std::string WindowModule::Path() {
    std::error_code error;
    std::filesystem::path binary = std::filesystem::read_symlink("/proc/self/exe", error);
    std::filesystem::path folder = error ? std::filesystem::path(".") : binary.parent_path();
    return (folder / "libkuji_window.so").string();
}

// The module itself stays loaded to the end of the process: the engine's objects may still hold
// its code. The opener (and the thread it may still run) goes with this object.
WindowModule::~WindowModule() {
    if (!opener_) return;
    if (auto drop = reinterpret_cast<void (*)(WindowOpener*)>(Entry(kDropEntry))) drop(opener_);
}

void* WindowModule::Entry(const char* name) const {
    void* entry = module_ ? dlsym(module_, name) : nullptr;
    if (module_ && !entry) engine::Log::Error("the window module " + Path() + " has no entry " + name);
    return entry;
}

bool WindowModule::StartOpening(const LaunchOptions& options) {
    const std::string path = Path();
    module_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module_) {
        const char* reason = dlerror();
        engine::Log::Error("the window module " + path + " did not load: " + (reason ? reason : "unknown error"));
        return false;
    }
    auto open = reinterpret_cast<WindowOpener* (*)(const LaunchOptions*)>(Entry(kOpenEntry));
    if (open) opener_ = open(&options);
    return open != nullptr;
}

int WindowModule::Run(GameHost& host, FrameLog* frameLog) {
    auto run = reinterpret_cast<int (*)(GameHost*, FrameLog*, WindowOpener*)>(Entry(kRunEntry));
    if (!run) return 1;
    return run(&host, frameLog, opener_);
}

}  // namespace kuji::app
