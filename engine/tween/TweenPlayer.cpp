/*
 * Moves a tween to a given time, writes its value and fires its callbacks. GotoTime starts the
 * tween if needed, turns the time into a loop and a position with PhaseAt, then goes to ApplyAt
 * for a single tween or to PlaySequence, which calls GotoTime on the children. A result of false
 * means that the tween is dead, and the caller must stop playing it. Callbacks can kill tweens or
 * destroy targets midway, which is why killed and the guards are checked again along the way.
 */
#include "engine/tween/TweenPlayer.h"

#include <algorithm>
#include <cmath>

namespace engine::tween {
namespace {

constexpr double kTimeEpsilon = 1e-6;
// Past this many loops in one frame, the loops in between are skipped without their callbacks.
constexpr int kMaxReplayedCycles = 64;

struct BusyScope {
    explicit BusyScope(TweenRecord& record) : record(record) { ++record.busy; }
    ~BusyScope() { --record.busy; }
    TweenRecord& record;
};

// A counter rather than a flag, because a silent jump of a sequence can set off another one in a
// nested sequence.
struct SilentScope {
    explicit SilentScope(int& counter) : counter(counter) { ++counter; }
    ~SilentScope() { --counter; }
    int& counter;
};

}  // namespace

// With a duration of 2 and 3 loops, 5 gives loop 2 at position 1 with 2 loops done. 6 gives loop 2
// at position 2 with 3 done, not loop 3 at 0, so the tween rests on its end value.
TweenPlayer::Phase TweenPlayer::PhaseAt(const TweenRecord& r, double local) const {
    local = std::max(local, 0.0);
    if (r.duration <= kTimeEpsilon) {
        int loops = r.Endless() ? 1 : r.loops;
        return {loops - 1, r.duration, loops, true};
    }
    if (!r.Endless() && local >= r.loops * r.duration - kTimeEpsilon)
        return {r.loops - 1, r.duration, r.loops, true};
    // The cap keeps the cast to int in range.
    double cycles = std::min(std::floor(local / r.duration), 1e9);
    int cycle = static_cast<int>(cycles);
    double pos = std::clamp(local - cycles * r.duration, 0.0, r.duration);
    return {cycle, pos, cycle, false};
}

bool TweenPlayer::GotoTime(TweenRecord& r, double time) {
    if (r.killed) return false;
    if (!GuardsAlive(r) || (r.isSequence && r.parent == kNoTween && !TreeAlive(r))) return Die(r);
    BusyScope busy(r);
    const double previous = r.time;
    if (time < r.delay) {
        if (r.started && previous >= r.delay) Rewind(r);  // played backwards past its start
        r.time = time;
        return !r.killed;
    }
    r.time = time;
    // Runs once: Rewind leaves started set, so a replay keeps the first start value.
    // FinalizeSequence has to come before PhaseAt, which needs the final duration.
    if (!r.started) {
        r.started = true;
        if (r.isSequence) FinalizeSequence(r);
        if (r.driver) r.driver->Start(r.relative, r.from);
        if (!Fire(r, r.onStart)) return false;
    }
    const Phase now = PhaseAt(r, time - r.delay);
    // Loops finished before this move, only needed to count loop ends.
    const int doneBefore =
        r.onStepComplete && previous >= r.delay ? PhaseAt(r, previous - r.delay).completedCycles : 0;
    if (!(r.isSequence ? PlaySequence(r, now) : ApplyAt(r, now.cycle, now.pos))) return false;
    if (!Fire(r, r.onUpdate)) return false;
    // Going from 0.9 to 3.2 with a duration of 1 fires three times. Going backwards gives a
    // negative count and fires nothing.
    if (r.onStepComplete) {
        const int steps = std::min(now.completedCycles - doneBefore, kMaxReplayedCycles);
        for (int i = 0; i < steps; ++i)
            if (!Fire(r, r.onStepComplete)) return false;
    }
    // Clearing completed lets onComplete fire again when the end is reached once more.
    if (!now.atEnd) {
        r.completed = false;
        return true;
    }
    if (!r.completed) {
        r.completed = true;
        if (!Fire(r, r.onComplete)) return false;
    }
    return true;
}

void TweenPlayer::Rewind(TweenRecord& r) {
    if (r.started) {
        if (r.isSequence) {
            RewindChildren(r);
            r.seqCycle = 0;
            r.seqPos = kNotPlayed;
        } else if (GuardsAlive(r)) {
            r.driver->Apply(0.0f);
        }
    }
    r.time = kNotPlayed;
    r.completed = false;
}

bool TweenPlayer::GuardsAlive(const TweenRecord& r) const {
    if (r.target.index != 0 && !Object::Resolve(r.target)) return false;
    for (const ObjectHandle& link : r.links)
        if (!Object::Resolve(link)) return false;
    return true;
}

bool TweenPlayer::TreeAlive(const TweenRecord& r) const {
    if (!GuardsAlive(r)) return false;
    for (const SequenceItem& item : r.items)
        if (item.child != kNoTween && !TreeAlive(pool_.At(item.child))) return false;
    return true;
}

void TweenPlayer::MarkKilled(TweenRecord& r) {
    r.killed = true;
    for (const SequenceItem& item : r.items)
        if (item.child != kNoTween) MarkKilled(pool_.At(item.child));
}

void TweenPlayer::FinalizeSequence(TweenRecord& sequence) {
    for (const SequenceItem& item : sequence.items) {
        if (item.child == kNoTween) continue;
        TweenRecord& child = pool_.At(item.child);
        // Nested sequences come first, because their own length must be settled before Span is
        // read.
        if (child.isSequence && !child.started) FinalizeSequence(child);
        sequence.duration = std::max(sequence.duration, item.at + child.Span());
    }
}

bool TweenPlayer::Fire(TweenRecord& r, const Callback& callback) {
    if (!callback || silent_ > 0) return !r.killed;
    Callback keep = callback;  // the callback may replace itself or kill its tween
    (*keep)();
    if (r.killed) return false;
    return GuardsAlive(r) || Die(r);  // it destroyed the target: nothing more, not even OnKill
}

bool TweenPlayer::Die(TweenRecord& r) {
    MarkKilled(r);
    return false;
}

bool TweenPlayer::ApplyAt(TweenRecord& r, int cycle, double pos) {
    if (!GuardsAlive(r)) return Die(r);
    // Time is reversed before the ease, so the way back retraces the same curve. For Incremental,
    // an eased 0.5 in cycle 2 gives a progress of 2.5.
    const bool backwards = r.loopType == LoopType::Yoyo && cycle % 2 == 1;
    double t = r.duration > kTimeEpsilon ? pos / r.duration : 1.0;
    if (backwards) t = 1.0 - t;
    float progress = Evaluate(r.ease, static_cast<float>(t), r.overshoot, r.period);
    if (r.loopType == LoopType::Incremental) progress += static_cast<float>(cycle);
    r.driver->Apply(progress);
    return !r.killed;
}

// Maps a position in a loop to one on the timeline: with a duration of 4, position 1 of a linear
// yoyo's second loop gives 3.
double TweenPlayer::Applied(const TweenRecord& s, int cycle, double pos) const {
    if (s.duration <= kTimeEpsilon) return s.duration;
    double t = pos / s.duration;
    if (s.loopType == LoopType::Yoyo && cycle % 2 == 1) t = 1.0 - t;
    if (s.ease != Ease::Linear) t = Evaluate(s.ease, static_cast<float>(t), s.overshoot, s.period);
    return t * s.duration;
}

bool TweenPlayer::PlaySequence(TweenRecord& s, const Phase& now) {
    // An earlier loop, or one too far ahead, is reached by a silent jump. Otherwise each loop in
    // between is played to its end so that its callbacks fire.
    if (now.cycle < s.seqCycle || now.cycle - s.seqCycle > kMaxReplayedCycles) {
        JumpToCycleStart(s, now.cycle);
        return PlaySegment(s, s.seqPos, Applied(s, now.cycle, now.pos));
    }
    while (s.seqCycle < now.cycle) {
        if (!PlaySegment(s, s.seqPos, Applied(s, s.seqCycle, s.duration))) return false;
        ++s.seqCycle;
        // A yoyo's next loop begins where this one ended, so its children and seqPos stay as they
        // are.
        if (s.loopType != LoopType::Yoyo) {
            RewindChildren(s);
            s.seqPos = kNotPlayed;
        }
    }
    return PlaySegment(s, s.seqPos, Applied(s, now.cycle, now.pos));
}

bool TweenPlayer::PlaySegment(TweenRecord& s, double from, double to) {
    if (s.killed) return false;
    if (to >= from) {
        for (size_t i = 0; i < s.items.size(); ++i) {
            const SequenceItem& item = s.items[i];
            if (item.child == kNoTween) {
                // from is excluded and to included: a callback at 2 fires in the segment from 1 to
                // 2 and not again from 2 to 3.
                if (item.at > from && item.at <= to && !Fire(s, item.callback)) return false;
                continue;
            }
            TweenRecord& child = pool_.At(item.child);
            const double local = to - item.at;
            // Starting the child early would read its start value before earlier items have moved
            // the property.
            if (!child.started && local < child.delay) continue;
            // A finished child is left alone, or it would overwrite a later one on the same
            // property.
            if (child.completed && local >= child.Span()) continue;
            if (!GotoTime(child, std::min(local, child.Span()))) return Die(s);
            if (s.killed) return false;
        }
    } else {
        // Goes last to first, so that the earliest of several children on one property writes
        // last.
        for (size_t i = s.items.size(); i-- > 0;) {
            const SequenceItem& item = s.items[i];
            if (item.child == kNoTween) continue;
            TweenRecord& child = pool_.At(item.child);
            const double local = to - item.at;
            if (!child.started || (child.completed && local >= child.Span())) continue;
            if (!GotoTime(child, std::min(local, child.Span()))) return Die(s);
            if (s.killed) return false;
        }
    }
    s.seqPos = to;
    return true;
}

void TweenPlayer::JumpToCycleStart(TweenRecord& s, int cycle) {
    // Only the children's state is rebuilt here, so their callbacks must stay quiet.
    SilentScope silent(silent_);
    RewindChildren(s);
    s.seqPos = kNotPlayed;
    // A backwards loop of a yoyo starts where the timeline ends.
    if (s.loopType == LoopType::Yoyo && cycle % 2 == 1) PlaySegment(s, s.seqPos, s.duration);
    s.seqCycle = cycle;
}

void TweenPlayer::RewindChildren(TweenRecord& s) {
    // The order matters: if A moves 0 to 1 and then B moves 1 to 3, B writes 1 first and A then
    // restores 0.
    for (size_t i = s.items.size(); i-- > 0;)
        if (s.items[i].child != kNoTween) Rewind(pool_.At(s.items[i].child));
}

}  // namespace engine::tween
