#pragma once
#include <cstdint>

namespace engine {

// Handle to a live object: its world, an index into that world's object table and the generation
// the slot had when the handle was issued.
struct ObjectHandle {
    uint32_t index = 0;  // 0 is never issued
    uint32_t generation = 0;
    uint32_t world = 0;  // 0: no world
    bool operator==(const ObjectHandle&) const = default;
};

}  // namespace engine
