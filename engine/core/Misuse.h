#pragma once
#include <cstdint>
#include <string_view>

namespace engine {

class Object;

// Reports code that uses the engine wrongly (a reparent into a cycle, an object of one engine
// handed to another, a dead reference dereferenced): an error line in the log, and in debug
// builds a stop right there, so the fault shows where it happens instead of as a quiet no-op.
class Misuse {
public:
    static void Report(std::string_view what);
    // True (and reported) when `object` was made in another world than `expected`.
    static bool OtherWorld(const Object& object, uint32_t expectedWorld, std::string_view action);
    // The same, but an object of the process world (a template or asset made outside every
    // engine, read only) is fine.
    static bool OtherEngine(const Object& object, uint32_t expectedWorld, std::string_view action);
};

}  // namespace engine
