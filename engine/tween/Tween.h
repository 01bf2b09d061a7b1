#pragma once
#include <cstdint>
#include <functional>

#include "engine/core/Object.h"
#include "engine/tween/Ease.h"

namespace engine::tween {

// How a tween with several loops plays each loop after the first.
enum class LoopType {
    Restart,      // from the start value again
    Yoyo,         // back and forth: every second loop plays backwards
    Incremental,  // each loop goes on from where the last one ended, by the same change
};

// Identifies one tween of one tween system. A zero id never names a tween.
struct TweenId {
    uint32_t system = 0;
    uint32_t index = 0;
    uint32_t generation = 0;
    bool operator==(const TweenId&) const = default;
};

// A value handle to a tween or a sequence. It never owns: the tween system does. A handle stays
// safe to use after its tween ended or was killed (it reads as inactive and its calls do nothing),
// and even after its engine is gone.
//
// Settings (ease, delay, loops, relative, From, target, real time) are read when the tween
// starts, that is after its delay; change them right after creating the tween.
// A tween placed in a sequence is played by the sequence: its own Pause/Play/Kill/Complete
// are ignored (control the sequence instead).
class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(TweenId id) : id_(id) {}

    TweenId Id() const { return id_; }
    // Alive: not killed, not finished, and its target (and links) not destroyed.
    bool IsActive() const;
    // Alive, not paused and not complete (a tween waiting out its delay is playing).
    bool IsPlaying() const;
    // Reached its end and still kept (auto-kill off); a finished auto-killed tween is inactive.
    bool IsComplete() const;
    // One loop's length (the sequence's timeline for a sequence); with includeLoops every loop,
    // or -1 for endless loops. The delay is not counted.
    float Duration(bool includeLoops = false) const;
    // Seconds played since the delay ran out, over every loop so far.
    float Elapsed() const;
    int CompletedLoops() const;
    Object* Target() const;

    // Removes the tween. With complete: first jumps to the end value and fires OnComplete.
    // Without: no callback but OnKill.
    void Kill(bool complete = false) const;
    // Jumps to the end value (of the current loop for endless loops), fires OnComplete, and
    // removes the tween unless auto-kill is off.
    void Complete() const;

protected:
    void DoSetEase(Ease ease, float overshoot, float period) const;
    void DoSetDelay(float seconds) const;
    void DoSetLoops(int loops, LoopType type) const;
    void DoSetUpdate(bool realTime) const;
    void DoSetRelative(bool relative) const;
    void DoFrom() const;
    void DoSetTarget(Object* target) const;
    void DoSetLink(Object* guard) const;
    void DoSetAutoKill(bool autoKill) const;
    enum class CallbackKind { Start, Update, StepComplete, Complete, Kill };
    void DoSetCallback(CallbackKind kind, std::function<void()> callback) const;
    void DoSetPlaying(bool playing) const;

    TweenId id_;
};

// The chainable settings, shared by tweens and sequences:
//   MoveY(node, 3, 0.5f).SetEase(Ease::OutBounce).SetDelay(0.2f).OnComplete([] { ... });
template <class Self>
class BasicTween : public TweenHandle {
public:
    using TweenHandle::TweenHandle;

    Self& SetEase(Ease ease, float overshoot = kDefaultOvershoot, float period = kDefaultPeriod) {
        DoSetEase(ease, overshoot, period);
        return self();
    }
    // Seconds to wait before the start (once, not before every loop).
    Self& SetDelay(float seconds) {
        DoSetDelay(seconds);
        return self();
    }
    // Total number of loops (1 plays once); -1 loops forever.
    Self& SetLoops(int loops, LoopType type = LoopType::Restart) {
        DoSetLoops(loops, type);
        return self();
    }
    // True: advances with real time, ignoring the time scale (and time scale 0).
    Self& SetUpdate(bool realTime) {
        DoSetUpdate(realTime);
        return self();
    }
    // The end value is taken as a change from the start value.
    Self& SetRelative(bool relative = true) {
        DoSetRelative(relative);
        return self();
    }
    // Plays backwards: from the given end value to the value the target has at the start.
    Self& From() {
        DoFrom();
        return self();
    }
    // The object that Kill(target) finds the tween by; the tween dies quietly with it.
    Self& SetTarget(Object* target) {
        DoSetTarget(target);
        return self();
    }
    // One more object the tween depends on: it dies quietly when that object is destroyed.
    Self& SetLink(Object* guard) {
        DoSetLink(guard);
        return self();
    }
    // False: a finished tween stays (paused at its end) until killed.
    Self& SetAutoKill(bool autoKill) {
        DoSetAutoKill(autoKill);
        return self();
    }
    // Callbacks, in firing order within a frame: OnStart (once, when the delay ran out),
    // OnUpdate (every frame the value changes), OnStepComplete (each loop's end), OnComplete,
    // OnKill (when removed, by a kill or after completion; not on a quiet death).
    Self& OnStart(std::function<void()> callback) {
        DoSetCallback(CallbackKind::Start, std::move(callback));
        return self();
    }
    Self& OnUpdate(std::function<void()> callback) {
        DoSetCallback(CallbackKind::Update, std::move(callback));
        return self();
    }
    Self& OnStepComplete(std::function<void()> callback) {
        DoSetCallback(CallbackKind::StepComplete, std::move(callback));
        return self();
    }
    Self& OnComplete(std::function<void()> callback) {
        DoSetCallback(CallbackKind::Complete, std::move(callback));
        return self();
    }
    Self& OnKill(std::function<void()> callback) {
        DoSetCallback(CallbackKind::Kill, std::move(callback));
        return self();
    }
    Self& Pause() {
        DoSetPlaying(false);
        return self();
    }
    Self& Play() {
        DoSetPlaying(true);
        return self();
    }

private:
    Self& self() { return static_cast<Self&>(*this); }
};

// A handle to one tween (or, converted, to any tween or sequence).
class Tween : public BasicTween<Tween> {
public:
    Tween() = default;
    explicit Tween(TweenId id) : BasicTween(id) {}
    Tween(const TweenHandle& other) : BasicTween(other.Id()) {}
};

}  // namespace engine::tween
