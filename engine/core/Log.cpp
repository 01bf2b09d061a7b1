#include "engine/core/Log.h"

#include <cstdio>

namespace engine {
namespace {

struct LogState {
    std::vector<Log::Line> lines;
    bool echo = true;
    size_t capacity = 20000;
};

LogState& State() {
    static LogState state;
    return state;
}

}  // namespace

void Log::Info(std::string_view text) { Write(Level::Info, text); }
void Log::Warning(std::string_view text) { Write(Level::Warning, text); }
void Log::Error(std::string_view text) { Write(Level::Error, text); }

void Log::Write(Level level, std::string_view text) {
    LogState& state = State();
    if (state.echo) {
        const char* prefix = level == Level::Error ? "error: " : level == Level::Warning ? "warning: " : "";
        std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
    }
    if (state.lines.size() >= state.capacity) state.lines.erase(state.lines.begin(), state.lines.begin() + state.capacity / 2);
    state.lines.push_back({level, std::string(text)});
}

const std::vector<Log::Line>& Log::Lines() { return State().lines; }

bool Log::Contains(std::string_view fragment) {
    for (const Line& line : State().lines)
        if (line.text.find(fragment) != std::string::npos) return true;
    return false;
}

void Log::Clear() { State().lines.clear(); }
void Log::SetEcho(bool echoToStderr) { State().echo = echoToStderr; }
void Log::SetCapacity(size_t lines) { State().capacity = lines < 2 ? 2 : lines; }

}  // namespace engine
