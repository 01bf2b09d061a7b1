#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace kuji::app {

// Saves what was drawn into the current GL back buffer as a PNG.
class Screenshot {
public:
    // Reads the whole drawable and writes `path` (folders are created). False on failure, with
    // the reason in the log.
    static bool SaveBackBuffer(const std::string& path, int width, int height);
    // The whole drawable as RGBA rows from the top, opaque.
    static std::vector<uint8_t> ReadBackBuffer(int width, int height);
    // RGBA rows from the top.
    static bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);
};

}  // namespace kuji::app
