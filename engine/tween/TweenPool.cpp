/*
 * Hands out and takes back tween slots, raising a slot's generation on release so that handles to
 * its earlier occupant no longer match.
 */
#include "engine/tween/TweenPool.h"

namespace engine::tween {

TweenRecord& TweenPool::Allocate(uint64_t frame) {
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<uint32_t>(records_.size());
        records_.emplace_back();
        records_.back().index = index;
    }
    TweenRecord& record = records_[index];
    record.inUse = true;
    record.createdFrame = frame;
    return record;
}

TweenRecord* TweenPool::Find(uint32_t index, uint32_t generation) {
    if (index >= records_.size()) return nullptr;
    TweenRecord& record = records_[index];
    if (!record.inUse || record.killed || record.generation != generation) return nullptr;
    return &record;
}

void TweenPool::Release(uint32_t index) {
    TweenRecord& record = records_[index];
    if (!record.inUse) return;
    // Children go first, while the items naming them still exist, because the reset below clears
    // that list.
    for (const SequenceItem& item : record.items)
        if (item.child != kNoTween) Release(item.child);
    uint32_t generation = record.generation + 1;
    record = TweenRecord{};
    record.index = index;
    record.generation = generation;
    // The slot is offered again only after the reset, so code run by the old callbacks'
    // destructors cannot be given it half-cleared.
    free_.push_back(index);
}

}  // namespace engine::tween
