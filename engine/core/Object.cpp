#include "engine/core/Object.h"

#include <string>

#include "engine/core/Misuse.h"
#include "engine/core/World.h"

namespace engine {

Object::Object() : handle_(World::Current().Objects().Add(this)) {}

Object::~Object() {
    // An object that outlived its world (kept past its engine) has no table left to leave.
    if (World* world = World::Find(handle_.world)) world->Objects().Remove(handle_);
}

void Object::ReportDeadReference(ObjectHandle handle) {
    if (handle.world == 0)
        Misuse::Report("dereferenced an empty reference");
    else if (!World::Find(handle.world))
        Misuse::Report("dereferenced a reference into an engine that is gone");
    else
        Misuse::Report("dereferenced a reference to a destroyed object (slot " + std::to_string(handle.index) + ")");
}

size_t Object::LiveCount() { return World::Current().Objects().LiveCount(); }

}  // namespace engine
