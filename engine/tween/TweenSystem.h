#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/core/EngineSystem.h"
#include "engine/core/Object.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"

namespace engine {
class Engine;
}

namespace engine::tween {

class TweenDriver;
struct TweenRecord;

// The engine module that owns and advances every tween of one engine (frame step 6): scaled
// tweens by the game's delta time, real-time tweens by the unscaled one. A tween created during
// a frame first moves in the next frame. Game code reaches it through the free functions of
// ValueTweens.h and TransformTweens.h; `engine.GetSystem<TweenSystem>()` creates it.
class TweenSystem : public EngineSystem {
public:
    explicit TweenSystem(Engine& engine);
    ~TweenSystem() override;
    TweenSystem(const TweenSystem&) = delete;
    TweenSystem& operator=(const TweenSystem&) = delete;

    void Tweens(float dt, float unscaledDt) override;

    // Every tween and sequence on `target` (a sequence counts when any of its tweens is on it).
    // With complete: each first jumps to its end and fires OnComplete. Returns how many.
    int Kill(const Object* target, bool complete = false);
    int KillAll(bool complete = false);
    int Complete(const Object* target);
    bool IsTweening(const Object* target) const;
    // Live tweens and sequences, not counting the tweens inside sequences.
    size_t ActiveCount() const;

    // Used by the creation functions, the handles and modules adding their own tween kinds.
    Tween Add(std::unique_ptr<TweenDriver> driver, Object* target, float duration);
    Sequence AddSequence();
    static TweenSystem* FromId(uint32_t systemId);
    // The live record a handle names, or null.
    TweenRecord* Record(const TweenId& id);
    bool IsAlive(const TweenRecord& record) const;
    void KillTween(TweenRecord& record, bool complete);
    void CompleteTween(TweenRecord& record);
    int CompletedLoops(const TweenRecord& record) const;
    // Places `child` at `at` on the sequence's timeline; false (and a log line) when it cannot be.
    bool Place(TweenRecord& sequence, const TweenId& child, double at);

private:
    struct Impl;
    void Settle(TweenRecord& record);
    bool Involves(const TweenRecord& record, const Object* target) const;
    void Compact();

    std::unique_ptr<Impl> impl_;
};

}  // namespace engine::tween
