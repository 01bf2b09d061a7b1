#include "engine/core/Misuse.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace engine {

void Misuse::Report(std::string_view what) {
    Log::Error("misuse: " + std::string(what));
#ifndef NDEBUG
    std::fprintf(stderr, "misuse: %.*s\n", static_cast<int>(what.size()), what.data());
    std::abort();
#endif
}

bool Misuse::OtherWorld(const Object& object, uint32_t expectedWorld, std::string_view action) {
    if (object.WorldId() == expectedWorld) return false;
    Report(std::string(action) + ": \"" + object.Name() + "\" belongs to another engine");
    return true;
}

bool Misuse::OtherEngine(const Object& object, uint32_t expectedWorld, std::string_view action) {
    if (object.WorldId() == World::Process().Id()) return false;
    return OtherWorld(object, expectedWorld, action);
}

}  // namespace engine
