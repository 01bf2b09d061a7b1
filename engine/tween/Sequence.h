#pragma once
#include <functional>

#include "engine/tween/Tween.h"

namespace engine::tween {

// A timeline of tweens, intervals and callbacks played as one tween. Build it right after
// creating it (it starts on the next frame and cannot change once started):
//   CreateSequence().Append(MoveX(a, 1, 1)).Join(Scale(a, 2, 0.5f)).AppendCallback(done);
// Times are seconds from the sequence's start. A tween's own delay and loops count inside its
// slot; endless loops are not allowed in a sequence (played once); the sequence's own real-time
// setting and pause state count, not its tweens'. The sequence's ease applies to the whole
// timeline (Linear by default). Kill(target) kills the sequence for the target of any
// of its tweens, and the sequence dies quietly when any of its tweens' targets is destroyed.
class Sequence : public BasicTween<Sequence> {
public:
    Sequence() = default;
    explicit Sequence(TweenId id) : BasicTween(id) {}

    // At the end of the timeline.
    Sequence& Append(const TweenHandle& tween);
    // At the same time as the last tween appended, joined or inserted.
    Sequence& Join(const TweenHandle& tween);
    Sequence& Insert(float atTime, const TweenHandle& tween);
    Sequence& AppendInterval(float seconds);
    // Moves everything already placed later by `seconds`.
    Sequence& PrependInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> callback);
    // A callback runs when the timeline passes its time going forward (every loop).
    Sequence& InsertCallback(float atTime, std::function<void()> callback);
};

}  // namespace engine::tween
