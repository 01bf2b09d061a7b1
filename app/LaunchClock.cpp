/*
 * Works out the age of the process by subtracting its start time in /proc/self/stat from the time
 * since boot.
 */
#include "app/LaunchClock.h"

#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kuji::app {

double LaunchClock::MillisecondsSinceLaunch() {
    std::FILE* file = std::fopen("/proc/self/stat", "r");
    if (!file) return -1.0;
    char text[1024] = {0};
    size_t length = std::fread(text, 1, sizeof text - 1, file);
    std::fclose(file);
    text[length] = 0;
    // Field 22 is the start time; the fields after the command name (in parentheses) start at 3.
    const char* after = std::strrchr(text, ')');
    if (!after) return -1.0;
    unsigned long long start = 0;
    // Each space moves on one field, so the first one after the name leads to field 3.
    int field = 2;
    for (const char* p = after + 1; *p; ++p)
        if (*p == ' ' && ++field == 22) {
            start = std::strtoull(p + 1, nullptr, 10);
            break;
        }
    timespec now{};
    if (field != 22 || clock_gettime(CLOCK_BOOTTIME, &now) != 0) return -1.0;
    double ticks = static_cast<double>(sysconf(_SC_CLK_TCK));
    // At 100 ticks a second, start 5000 is 50 s after boot; a clock reading of 50.25 s gives 250
    // ms.
    return (static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9 - static_cast<double>(start) / ticks) *
           1000.0;
}

}  // namespace kuji::app
