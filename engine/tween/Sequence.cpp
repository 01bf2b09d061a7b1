/*
 * Builds the timeline of a sequence before it plays. Each call looks the record up again through
 * Editable and does nothing, apart from returning itself for chaining, when the record cannot be
 * edited. Two values steer placement: duration, where appended items go, and lastInsertAt, the
 * start time that Join reuses. Tweens are placed by the TweenSystem, callbacks by AddCallback.
 */
#include "engine/tween/Sequence.h"

#include <algorithm>
#include <memory>

#include "engine/core/Log.h"
#include "engine/tween/TweenRecord.h"
#include "engine/tween/TweenSystem.h"

namespace engine::tween {
namespace {

// The sequence record while it can still be built; null (and a log line) once it has started.
TweenRecord* Editable(const TweenId& id, TweenSystem** system) {
    *system = TweenSystem::FromId(id.system);
    TweenRecord* record = *system ? (*system)->Record(id) : nullptr;
    if (!record || !record->isSequence) return nullptr;
    // Only this case logs; an unknown id or a record that is no sequence is refused silently.
    if (record->started) {
        Log::Warning("tween: a sequence cannot change once it has started");
        return nullptr;
    }
    return record;
}

void AddCallback(TweenRecord& sequence, double at, std::function<void()> callback) {
    if (!callback) return;
    SequenceItem item;
    item.at = std::max(at, 0.0);
    item.callback = std::make_shared<const std::function<void()>>(std::move(callback));
    // The search needs items sorted by time. upper_bound puts the callback after items with the
    // same time, so equal times keep the order in which they were added.
    auto position = std::upper_bound(sequence.items.begin(), sequence.items.end(), item.at,
                                     [](double time, const SequenceItem& other) { return time < other.at; });
    // A callback beyond the end lengthens the sequence to reach it.
    sequence.duration = std::max(sequence.duration, item.at);
    sequence.items.insert(position, std::move(item));
}

}  // namespace

Sequence& Sequence::Append(const TweenHandle& tween) {
    TweenSystem* system;
    if (TweenRecord* s = Editable(id_, &system)) {
        const double at = s->duration;
        // A refused tween leaves lastInsertAt alone, so a later Join still lines up with the last
        // one that was placed.
        if (system->Place(*s, tween.Id(), at)) s->lastInsertAt = at;
    }
    return *this;
}

Sequence& Sequence::Join(const TweenHandle& tween) {
    TweenSystem* system;
    if (TweenRecord* s = Editable(id_, &system)) system->Place(*s, tween.Id(), s->lastInsertAt);
    return *this;
}

Sequence& Sequence::Insert(float atTime, const TweenHandle& tween) {
    TweenSystem* system;
    if (TweenRecord* s = Editable(id_, &system)) {
        const double at = std::max(0.0f, atTime);
        if (system->Place(*s, tween.Id(), at)) s->lastInsertAt = at;
    }
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    TweenSystem* system;
    // lastInsertAt does not move, so a Join after an interval starts with the previous tween, not
    // after the gap.
    if (TweenRecord* s = Editable(id_, &system)) s->duration += std::max(0.0f, seconds);
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    TweenSystem* system;
    TweenRecord* s = Editable(id_, &system);
    if (!s || seconds <= 0.0f) return *this;
    // Everything moves by the same amount, which keeps the items sorted: with 1.5 seconds, items
    // at 0 and 2 go to 1.5 and 3.5. lastInsertAt must move too, or Join would miss its partner.
    for (SequenceItem& item : s->items) item.at += seconds;
    s->lastInsertAt += seconds;
    s->duration += seconds;
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    TweenSystem* system;
    if (TweenRecord* s = Editable(id_, &system)) AddCallback(*s, s->duration, std::move(callback));
    return *this;
}

Sequence& Sequence::InsertCallback(float atTime, std::function<void()> callback) {
    TweenSystem* system;
    // Callbacks do not touch lastInsertAt, so they never change where Join places a tween.
    if (TweenRecord* s = Editable(id_, &system)) AddCallback(*s, atTime, std::move(callback));
    return *this;
}

}  // namespace engine::tween
