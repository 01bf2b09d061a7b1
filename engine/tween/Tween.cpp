/*
 * Turns calls on a handle into reads and writes of the tween's record. Each method looks the id up
 * through Resolve first and, if no record is found, returns a neutral value or does nothing. The
 * setters only store a value, which takes effect when the tween is played; Kill and Complete are
 * passed on to the system.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <memory>

#include "engine/tween/TweenRecord.h"
#include "engine/tween/TweenSystem.h"

namespace engine::tween {
namespace {

struct Resolved {
    TweenSystem* system = nullptr;
    TweenRecord* record = nullptr;
    explicit operator bool() const { return record != nullptr; }
};

// The lookup is repeated for each call because a record can go away between calls. Do not keep the
// returned pointers.
Resolved Resolve(const TweenId& id) {
    TweenSystem* system = TweenSystem::FromId(id.system);
    TweenRecord* record = system ? system->Record(id) : nullptr;
    return {system, record};
}

}  // namespace

bool TweenHandle::IsActive() const {
    Resolved t = Resolve(id_);
    return t && t.system->IsAlive(*t.record);
}

bool TweenHandle::IsPlaying() const {
    Resolved t = Resolve(id_);
    return t && t.system->IsAlive(*t.record) && t.record->playing && !t.record->completed;
}

bool TweenHandle::IsComplete() const {
    Resolved t = Resolve(id_);
    return t && t.record->completed;
}

float TweenHandle::Duration(bool includeLoops) const {
    Resolved t = Resolve(id_);
    if (!t) return 0.0f;
    const TweenRecord& r = *t.record;
    // duration is one loop: 0.5 with 4 loops gives 2 in all. A sequence may still grow when it
    // starts, since FinalizeSequence stretches it over its children, so an earlier reading can be
    // too short.
    if (!includeLoops) return static_cast<float>(r.duration);
    return r.Endless() ? -1.0f : static_cast<float>(r.duration * r.loops);
}

float TweenHandle::Elapsed() const {
    Resolved t = Resolve(id_);
    // time includes the delay: a time of 0.7 with a delay of 0.2 gives 0.5.
    if (!t || t.record->time < t.record->delay) return 0.0f;
    return static_cast<float>(t.record->time - t.record->delay);
}

int TweenHandle::CompletedLoops() const {
    Resolved t = Resolve(id_);
    return t ? t.system->CompletedLoops(*t.record) : 0;
}

Object* TweenHandle::Target() const {
    Resolved t = Resolve(id_);
    return t ? Object::Resolve(t.record->target) : nullptr;
}

void TweenHandle::Kill(bool complete) const {
    if (Resolved t = Resolve(id_)) t.system->KillTween(*t.record, complete);
}

void TweenHandle::Complete() const {
    if (Resolved t = Resolve(id_)) t.system->CompleteTween(*t.record);
}

void TweenHandle::DoSetEase(Ease ease, float overshoot, float period) const {
    if (Resolved t = Resolve(id_)) {
        t.record->ease = ease;
        t.record->overshoot = overshoot;
        t.record->period = period;
    }
}

void TweenHandle::DoSetDelay(float seconds) const {
    if (Resolved t = Resolve(id_)) t.record->delay = std::max(0.0f, seconds);
}

void TweenHandle::DoSetLoops(int loops, LoopType type) const {
    if (Resolved t = Resolve(id_)) {
        // Any negative count becomes -1 and 0 becomes 1. PhaseAt relies on this when it takes
        // loops - 1 as the last loop.
        t.record->loops = loops < 0 ? -1 : std::max(1, loops);
        t.record->loopType = type;
    }
}

void TweenHandle::DoSetUpdate(bool realTime) const {
    if (Resolved t = Resolve(id_)) t.record->realTime = realTime;
}

void TweenHandle::DoSetRelative(bool relative) const {
    if (Resolved t = Resolve(id_)) t.record->relative = relative;
}

void TweenHandle::DoFrom() const {
    if (Resolved t = Resolve(id_)) t.record->from = true;
}

void TweenHandle::DoSetTarget(Object* target) const {
    if (Resolved t = Resolve(id_)) t.record->target = target ? target->Handle() : ObjectHandle{};
}

void TweenHandle::DoSetLink(Object* guard) const {
    // A null guard must not be stored: GuardsAlive skips an empty target, but not an empty link.
    if (!guard) return;
    if (Resolved t = Resolve(id_)) t.record->links.push_back(guard->Handle());
}

void TweenHandle::DoSetAutoKill(bool autoKill) const {
    if (Resolved t = Resolve(id_)) t.record->autoKill = autoKill;
}

void TweenHandle::DoSetCallback(CallbackKind kind, std::function<void()> callback) const {
    Resolved t = Resolve(id_);
    if (!t) return;
    // An empty function is stored as null, which Fire skips, so passing one clears the slot.
    // Shared ownership lets Fire keep a callback alive while it replaces itself.
    Callback stored = callback ? std::make_shared<const std::function<void()>>(std::move(callback)) : nullptr;
    TweenRecord& r = *t.record;
    switch (kind) {
        case CallbackKind::Start:
            r.onStart = std::move(stored);
            break;
        case CallbackKind::Update:
            r.onUpdate = std::move(stored);
            break;
        case CallbackKind::StepComplete:
            r.onStepComplete = std::move(stored);
            break;
        case CallbackKind::Complete:
            r.onComplete = std::move(stored);
            break;
        case CallbackKind::Kill:
            r.onKill = std::move(stored);
            break;
    }
}

void TweenHandle::DoSetPlaying(bool playing) const {
    if (Resolved t = Resolve(id_)) t.record->playing = playing;
}

}  // namespace engine::tween
