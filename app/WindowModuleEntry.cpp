// The entries of the window module (see WindowModule): the binary calls them by name.
#include "app/WindowModule.h"
#include "app/WindowOpener.h"
#include "app/WindowRunner.h"

#define KUJI_WINDOW_ENTRY extern "C" __attribute__((visibility("default")))

KUJI_WINDOW_ENTRY kuji::app::WindowOpener* kuji_window_open(const kuji::app::LaunchOptions* options) {
    return new kuji::app::WindowOpener(*options);
}

KUJI_WINDOW_ENTRY int kuji_window_run(kuji::app::GameHost* host, kuji::app::FrameLog* frameLog,
                                      kuji::app::WindowOpener* opener) {
    return kuji::app::WindowRunner(*host, frameLog, opener).Run();
}

KUJI_WINDOW_ENTRY void kuji_window_drop(kuji::app::WindowOpener* opener) { delete opener; }
