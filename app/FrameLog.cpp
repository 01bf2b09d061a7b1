/*
 * Writes one text line per frame and keeps each frame's total in memory for the closing summary.
 * Open is the way in: it creates the file and its column header, and the destructor closes it. Of
 * splits the measured times into a Frame, Write stores it, and Describe formats what Summarise
 * works out from the kept totals.
 */
#include "app/FrameLog.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <numeric>

namespace kuji::app {

std::unique_ptr<FrameLog> FrameLog::Open(const std::string& path, std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (!file) {
        error = "--frame-log: cannot write \"" + path + "\": " + std::strerror(errno);
        return nullptr;
    }
    std::fputs("# total update physics navigation draw (ms)\n", file);
    return std::unique_ptr<FrameLog>(new FrameLog(path, file));
}

FrameLog::~FrameLog() {
    if (file_) std::fclose(file_);
}

FrameLog::Frame FrameLog::Of(double totalMs, double stepMs, const engine::Engine::StepTimes& step, double drawMs) {
    Frame frame;
    frame.totalMs = totalMs;
    frame.physicsMs = step.physicsMs;
    frame.navigationMs = step.navigationMs;
    // What is left of the step: 10 ms with 6 of physics and 1 of navigation gives 3. Held at zero
    // should the parts add up to more than the step.
    frame.updateMs = std::max(0.0, stepMs - step.physicsMs - step.navigationMs);
    frame.drawMs = drawMs;
    return frame;
}

std::string FrameLog::Describe() const {
    Summary s = Totals();
    char line[256];
    std::snprintf(line, sizeof line, "frame log %s: %d frames, mean %.2f ms, 95th percentile %.2f ms, worst %.2f ms",
                  path_.c_str(), s.frames, s.meanMs, s.p95Ms, s.worstMs);
    return line;
}

std::string FrameLog::FormatLine(const Frame& f) {
    char line[160];
    std::snprintf(line, sizeof line, "%.3f %.3f %.3f %.3f %.3f\n", f.totalMs, f.updateMs, f.physicsMs, f.navigationMs,
                  f.drawMs);
    return line;
}

void FrameLog::Write(const Frame& frame) {
    std::fputs(FormatLine(frame).c_str(), file_);
    totals_.push_back(frame.totalMs);
}

FrameLog::Summary FrameLog::Totals() const { return Summarise(totals_); }

// Takes its own copy, so sorting leaves the caller's order alone. An empty list gives all zeros,
// which also avoids dividing by zero.
FrameLog::Summary FrameLog::Summarise(std::vector<double> totals) {
    Summary summary;
    if (totals.empty()) return summary;
    std::sort(totals.begin(), totals.end());
    summary.frames = static_cast<int>(totals.size());
    summary.meanMs = std::accumulate(totals.begin(), totals.end(), 0.0) / totals.size();
    // Nearest rank counts from 1: 30 totals give ceil(28.5) = 29, so index 28, the second largest.
    size_t rank = static_cast<size_t>(std::ceil(0.95 * totals.size()));
    summary.p95Ms = totals[std::clamp<size_t>(rank, 1, totals.size()) - 1];
    summary.worstMs = totals.back();
    return summary;
}

}  // namespace kuji::app
