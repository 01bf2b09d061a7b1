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

int WindowModule::Run(GameHost& host, FrameLog* frameLog) {
    const std::string path = Path();
    // Kept loaded to the end of the process: the engine's objects may still hold its code.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        const char* reason = dlerror();
        engine::Log::Error("the window module " + path + " did not load: " + (reason ? reason : "unknown error"));
        return 1;
    }
    using Entry = int (*)(GameHost*, FrameLog*);
    auto entry = reinterpret_cast<Entry>(dlsym(module, kEntry));
    if (!entry) {
        engine::Log::Error("the window module " + path + " has no entry " + kEntry);
        return 1;
    }
    return entry(&host, frameLog);
}

}  // namespace kuji::app
