/*
 * Appends each line to the current engine's list and, while the echo is on, prints it to stderr.
 * Info, Warning and Error all go through Write, which trims the list before it adds to it. Readers
 * walk the same list through State().
 */
#include "engine/core/Log.h"

#include <atomic>
#include <cstdio>

#include "engine/core/EngineLocal.h"

namespace engine {
namespace {

struct LogState {
    std::vector<Log::Line> lines;
};

// Where lines are echoed and how many are kept is the process's choice, not a game's: shared.
std::atomic<bool> echo{true};
std::atomic<size_t> capacity{20000};

EngineLocal<LogState> state;

LogState& State() { return state.Value(); }

}  // namespace

void Log::Info(std::string_view text) { Write(Level::Info, text); }
void Log::Warning(std::string_view text) { Write(Level::Warning, text); }
void Log::Error(std::string_view text) { Write(Level::Error, text); }

void Log::Write(Level level, std::string_view text) {
    LogState& state = State();
    if (echo.load(std::memory_order_relaxed)) {
        const char* prefix = level == Level::Error ? "error: " : level == Level::Warning ? "warning: " : "";
        std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
    }
    const size_t keep = capacity.load(std::memory_order_relaxed);
    // Half goes at once, so that the costly shift at the front is rare: with 20000 kept, a full
    // list drops its oldest 10000.
    if (state.lines.size() >= keep) state.lines.erase(state.lines.begin(), state.lines.begin() + keep / 2);
    state.lines.push_back({level, std::string(text)});
}

const std::vector<Log::Line>& Log::Lines() { return State().lines; }

bool Log::Contains(std::string_view fragment) {
    for (const Line& line : State().lines)
        if (line.text.find(fragment) != std::string::npos) return true;
    return false;
}

void Log::Clear() { State().lines.clear(); }
void Log::SetEcho(bool echoToStderr) { echo.store(echoToStderr, std::memory_order_relaxed); }
// At least 2, as half of 1 is 0 and Write would then drop nothing.
void Log::SetCapacity(size_t lines) { capacity.store(lines < 2 ? 2 : lines, std::memory_order_relaxed); }

}  // namespace engine
