#pragma once
#include <cstdint>

namespace kuji::app {

// What one drawn frame cost, for the debug overlay and the closing summary.
struct FrameStats {
    int drawCalls = 0;
    int meshes = 0;
    int particles = 0;
    int lines = 0;
    int blobs = 0;
    int distortions = 0;
    int uiItems = 0;
    int texts = 0;
    size_t nodes = 0;

    void ResetCounts() { *this = FrameStats{}; }
};

}  // namespace kuji::app
