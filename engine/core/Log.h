#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The engine log: every line goes to stderr (unless muted) and to an in-memory list tests can read.
// Each world keeps its own list: a line lands in the current engine's log. The echo and the
// capacity are set for the whole process.
class Log {
public:
    enum class Level { Info, Warning, Error };
    struct Line {
        Level level;
        std::string text;
    };

    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(Level level, std::string_view text);

    static const std::vector<Line>& Lines();
    static bool Contains(std::string_view fragment);
    static void Clear();
    static void SetEcho(bool echoToStderr);  // tests keep stderr quiet
    static void SetCapacity(size_t lines);   // oldest lines drop past this
};

}  // namespace engine
