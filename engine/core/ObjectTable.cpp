/*
 * Gives each new object a slot, taking the most recently freed one before growing the table, and
 * ignores the removal of a handle that is out of range or stale.
 */
#include "engine/core/ObjectTable.h"

namespace engine {

ObjectHandle ObjectTable::Add(Object* object) {
    uint32_t index;
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        index = static_cast<uint32_t>(slots_.size());
        slots_.push_back(Slot{});
    }
    slots_[index].object = object;
    ++live_;
    return {index, slots_[index].generation, worldId_};
}

void ObjectTable::Remove(ObjectHandle handle) {
    if (handle.index == 0 || handle.index >= slots_.size()) return;
    Slot& slot = slots_[handle.index];
    if (slot.generation != handle.generation) return;
    slot.object = nullptr;
    // Handles issued for generation 1 stop matching here, and the slot's next object is handed out
    // as generation 2.
    ++slot.generation;
    freeSlots_.push_back(handle.index);
    --live_;
}

}  // namespace engine
