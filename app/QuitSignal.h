#pragma once

namespace kuji::app {

// SIGINT and SIGTERM turn into a quit request so that the save store is flushed on Ctrl+C.
class QuitSignal {
public:
    static void Install();
    static bool Raised();
};

}  // namespace kuji::app
