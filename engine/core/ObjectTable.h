#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/ObjectHandle.h"

namespace engine {

class Object;

// The live objects of one world: slots reused with a new generation, so that a handle to a
// removed object never resolves to the object that took its slot.
class ObjectTable {
public:
    explicit ObjectTable(uint32_t worldId) : worldId_(worldId) {}

    ObjectHandle Add(Object* object);
    void Remove(ObjectHandle handle);
    Object* Resolve(ObjectHandle handle) const {
        if (handle.index == 0 || handle.index >= slots_.size()) return nullptr;
        const Slot& slot = slots_[handle.index];
        return slot.generation == handle.generation ? slot.object : nullptr;
    }
    size_t LiveCount() const { return live_; }

private:
    struct Slot {
        Object* object = nullptr;
        uint32_t generation = 1;
    };
    uint32_t worldId_;
    std::vector<Slot> slots_{Slot{}};  // slot 0 stays empty so a zero handle never resolves
    std::vector<uint32_t> freeSlots_;
    size_t live_ = 0;
};

}  // namespace engine
