/*
 * The handler just stores into a volatile sig_atomic_t, which is permitted there; callers poll
 * Raised, and the flag stays set.
 */
#include "app/QuitSignal.h"

#include <csignal>

namespace kuji::app {
namespace {
volatile std::sig_atomic_t raised = 0;
extern "C" void OnQuitSignal(int) { raised = 1; }
}  // namespace

void QuitSignal::Install() {
    std::signal(SIGINT, OnQuitSignal);
    std::signal(SIGTERM, OnQuitSignal);
}

bool QuitSignal::Raised() { return raised != 0; }

}  // namespace kuji::app
