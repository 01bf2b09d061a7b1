#!/bin/sh
# Runs a command under a virtual X server (a free display number) with Mesa's software GL, so
# the window path runs on machines without a display or a GPU, as root too.
here=$(cd "$(dirname "$0")" && pwd)
export LIBGL_ALWAYS_SOFTWARE=1
export SDL_AUDIODRIVER=dummy
# Sanitiser builds: what the system libraries under the window keep until exit is not ours.
export LSAN_OPTIONS="suppressions=$here/window-leaks.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$@"
