/*
 * Turns a wrong use of the engine into a logged error and, without NDEBUG, an abort. The world
 * checks build their message and end in Report, so they return true once it comes back.
 */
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
    // Printed here too, since the log's echo may be muted when the abort comes.
    std::fprintf(stderr, "misuse: %.*s\n", static_cast<int>(what.size()), what.data());
    std::abort();
#endif
}

bool Misuse::ReportOtherWorld(const Object& object, const char* action, const Object* target) {
    std::string on = target ? " on \"" + target->Name() + "\"" : std::string();
    Report(std::string(action) + on + ": \"" + object.Name() + "\" belongs to another engine");
    return true;
}

bool Misuse::OtherEngine(const Object& object, uint32_t expectedWorld, const char* action) {
    if (object.WorldId() == expectedWorld || object.WorldId() == World::Process().Id()) return false;
    return ReportOtherWorld(object, action, nullptr);
}

}  // namespace engine
