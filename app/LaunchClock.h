#pragma once

namespace kuji::app {

// Time since the process was started by the kernel, for start-up log lines.
class LaunchClock {
public:
    // Milliseconds since launch, in the kernel's clock ticks (10 ms steps), or a negative value
    // when the start time cannot be read.
    static double MillisecondsSinceLaunch();
};

}  // namespace kuji::app
