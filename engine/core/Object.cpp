#include "engine/core/Object.h"

#include <vector>

namespace engine {
namespace {

struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
};

struct ObjectTable {
    std::vector<Slot> slots{Slot{}};  // slot 0 stays empty so a zero handle never resolves
    std::vector<uint32_t> freeSlots;
    size_t live = 0;

    ObjectHandle Add(Object* object) {
        uint32_t index;
        if (!freeSlots.empty()) {
            index = freeSlots.back();
            freeSlots.pop_back();
        } else {
            index = static_cast<uint32_t>(slots.size());
            slots.push_back(Slot{});
        }
        slots[index].object = object;
        ++live;
        return {index, slots[index].generation};
    }

    void Remove(ObjectHandle handle) {
        Slot& slot = slots[handle.index];
        slot.object = nullptr;
        ++slot.generation;
        freeSlots.push_back(handle.index);
        --live;
    }
};

ObjectTable& Table() {
    static ObjectTable* table = new ObjectTable();  // outlives static destructors of other objects
    return *table;
}

}  // namespace

Object::Object() : handle_(Table().Add(this)) {}

Object::~Object() { Table().Remove(handle_); }

Object* Object::Resolve(ObjectHandle handle) {
    const ObjectTable& table = Table();
    if (handle.index == 0 || handle.index >= table.slots.size()) return nullptr;
    const Slot& slot = table.slots[handle.index];
    return slot.generation == handle.generation ? slot.object : nullptr;
}

size_t Object::LiveCount() { return Table().live; }

}  // namespace engine
