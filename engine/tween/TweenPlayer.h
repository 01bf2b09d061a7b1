#pragma once
// Internal: plays tween records along their timelines (delay, loops, sequences, callbacks).
#include "engine/tween/TweenPool.h"

namespace engine::tween {

class TweenPlayer {
public:
    explicit TweenPlayer(TweenPool& pool) : pool_(pool) {}

    // Where a time falls on a tween's loops (`local` is counted from the end of the delay).
    struct Phase {
        int cycle = 0;
        double pos = 0.0;  // within the cycle
        int completedCycles = 0;
        bool atEnd = false;
    };
    Phase PhaseAt(const TweenRecord& record, double local) const;

    // Moves a tween to `time` on its own timeline (delay included): starts it when the delay has
    // run out, writes its value and fires its callbacks. False when it died or was killed meanwhile.
    bool GotoTime(TweenRecord& record, double time);
    // Back to the start values, without callbacks.
    void Rewind(TweenRecord& record);

    bool GuardsAlive(const TweenRecord& record) const;
    // The record's guards and those of every tween in it.
    bool TreeAlive(const TweenRecord& record) const;
    // The record and every tween in it, without any callback.
    void MarkKilled(TweenRecord& record);
    // The sequence's timeline length, now that its tweens' delays and loops are final.
    void FinalizeSequence(TweenRecord& sequence);

private:
    bool Fire(TweenRecord& record, const Callback& callback);
    bool Die(TweenRecord& record);
    bool ApplyAt(TweenRecord& record, int cycle, double pos);
    bool PlaySequence(TweenRecord& sequence, const Phase& now);
    bool PlaySegment(TweenRecord& sequence, double from, double to);
    void JumpToCycleStart(TweenRecord& sequence, int cycle);
    void RewindChildren(TweenRecord& sequence);
    double Applied(const TweenRecord& sequence, int cycle, double pos) const;

    TweenPool& pool_;
    int silent_ = 0;  // > 0: moving without callbacks (replaying a timeline to a point)
};

}  // namespace engine::tween
