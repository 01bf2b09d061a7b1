#pragma once
#include <cstdint>
#include <string_view>

#include "engine/core/Object.h"

namespace engine {

// Reports code that uses the engine wrongly (a reparent into a cycle, an object of one engine
// handed to another, a dead reference dereferenced): an error line in the log, and in debug
// builds a stop right there, so the fault shows where it happens instead of as a quiet no-op.
class Misuse {
public:
    static void Report(std::string_view what);
    // True (and reported) when `object` was made in another world than `expected`; `target` is
    // what `action` was called on, for the message.
    static bool OtherWorld(const Object& object, uint32_t expectedWorld, const char* action,
                           const Object* target = nullptr) {
        return object.WorldId() != expectedWorld && ReportOtherWorld(object, action, target);
    }
    // The same, but an object of the process world (a template or asset made outside every
    // engine, read only) is fine.
    static bool OtherEngine(const Object& object, uint32_t expectedWorld, const char* action);

private:
    static bool ReportOtherWorld(const Object& object, const char* action, const Object* target);
};

}  // namespace engine
