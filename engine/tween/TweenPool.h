#pragma once
// Internal: stable storage for tween records, reused through a free list.
#include <cstdint>
#include <deque>
#include <vector>

#include "engine/tween/TweenRecord.h"

namespace engine::tween {

class TweenPool {
public:
    // A fresh record; its address stays valid until Release.
    TweenRecord& Allocate(uint64_t frame);
    TweenRecord& At(uint32_t index) { return records_[index]; }
    const TweenRecord& At(uint32_t index) const { return records_[index]; }
    // The record a handle names, when it is still in use and not killed.
    TweenRecord* Find(uint32_t index, uint32_t generation);
    // Frees a record and, for a sequence, its children; handles to them read inactive.
    void Release(uint32_t index);
    size_t Size() const { return records_.size(); }

private:
    std::deque<TweenRecord> records_;  // a deque keeps references valid while it grows
    std::vector<uint32_t> free_;
};

}  // namespace engine::tween
