#pragma once
// Internal: the stored state of one tween or sequence. Not part of the game-facing API.
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenDriver.h"

namespace engine::tween {

inline constexpr uint32_t kNoTween = std::numeric_limits<uint32_t>::max();
// The time of a tween that has not been played yet (or was rewound before its start).
inline constexpr double kNotPlayed = -1.0;

// Shared so that a callback may replace or kill its own tween while it runs.
using Callback = std::shared_ptr<const std::function<void()>>;

struct SequenceItem {
    double at = 0.0;
    uint32_t child = kNoTween;  // a tween or nested sequence, or kNoTween for a callback
    Callback callback;
};

struct TweenRecord {
    // Identity and ownership.
    uint32_t index = 0;
    uint32_t generation = 1;
    bool inUse = false;
    bool killed = false;
    uint32_t parent = kNoTween;  // the sequence playing this tween
    uint64_t createdFrame = 0;

    // What and how.
    std::unique_ptr<TweenDriver> driver;  // null for sequences
    bool isSequence = false;
    double delay = 0.0;
    double duration = 0.0;  // one loop; a sequence's timeline
    int loops = 1;          // -1: forever
    LoopType loopType = LoopType::Restart;
    Ease ease = kDefaultEase;
    float overshoot = kDefaultOvershoot;
    float period = kDefaultPeriod;
    bool realTime = false;
    bool relative = false;
    bool from = false;
    bool autoKill = true;
    ObjectHandle target;
    std::vector<ObjectHandle> links;
    Callback onStart, onUpdate, onStepComplete, onComplete, onKill;

    // Playback state.
    bool playing = true;
    bool started = false;
    bool completed = false;
    double time = kNotPlayed;  // position on the own timeline, delay included
    int busy = 0;              // > 0 while its update or callbacks run
    bool completeRequested = false;
    bool killRequested = false;

    // Sequences.
    std::vector<SequenceItem> items;  // sorted by time, stable
    double lastInsertAt = 0.0;
    int seqCycle = 0;
    double seqPos = kNotPlayed;  // the playhead applied to the items

    bool Endless() const { return loops < 0; }
    // Own timeline length, delay included; endless loops count as one.
    double Span() const { return delay + duration * (loops < 0 ? 1 : loops); }
};

}  // namespace engine::tween
