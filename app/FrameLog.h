#pragma once
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"

namespace kuji::app {

// Where each frame's time went, one line per frame in milliseconds, in this order:
//   total update physics navigation draw
// total: the whole frame (input, step, draw and swap; not the wait of the frame cap);
// physics: the fixed steps (their scripts and the simulation); navigation: the agents;
// update: the rest of the step (scripts, timers, tweens, animators, the autoplay bot);
// draw: building and drawing the frame with the buffer swap (0 without a window).
// A first line starting with '#' names the columns.
class FrameLog {
public:
    struct Frame {
        double totalMs = 0.0;
        double updateMs = 0.0;
        double physicsMs = 0.0;
        double navigationMs = 0.0;
        double drawMs = 0.0;
    };
    struct Summary {
        int frames = 0;
        double meanMs = 0.0;
        double p95Ms = 0.0;
        double worstMs = 0.0;
    };

    // Null, with `error` set to one line naming the file, when it cannot be written.
    static std::unique_ptr<FrameLog> Open(const std::string& path, std::string& error);
    ~FrameLog();
    FrameLog(const FrameLog&) = delete;
    FrameLog& operator=(const FrameLog&) = delete;

    void Write(const Frame& frame);
    // Of the totals written so far.
    Summary Totals() const;
    const std::string& Path() const { return path_; }

    // A frame of a step that took `stepMs` (of which the engine's physics and navigation), drawn
    // in `drawMs`, `totalMs` in all.
    static Frame Of(double totalMs, double stepMs, const engine::Engine::StepTimes& step, double drawMs);
    static std::string FormatLine(const Frame& frame);
    // One line for the log at the end of the run: the file, the frame count, mean, 95th percentile, worst.
    std::string Describe() const;
    // Mean, 95th percentile (nearest rank) and worst of `totals`.
    static Summary Summarise(std::vector<double> totals);

private:
    FrameLog(std::string path, std::FILE* file) : path_(std::move(path)), file_(file) {}

    std::string path_;
    std::FILE* file_ = nullptr;
    std::vector<double> totals_;
};

}  // namespace kuji::app
