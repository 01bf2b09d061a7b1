// The entry of the window module (see WindowModule): the binary calls it by name.
#include "app/WindowModule.h"
#include "app/WindowRunner.h"

extern "C" __attribute__((visibility("default"))) int kuji_window_run(kuji::app::GameHost* host,
                                                                       kuji::app::FrameLog* frameLog) {
    return kuji::app::WindowRunner(*host, frameLog).Run();
}
