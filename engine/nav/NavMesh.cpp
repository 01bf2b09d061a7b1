/*
 * Static shortcuts that look up the current engine's NavigationSystem on each call and pass the
 * query on. No mesh or system is kept here, so a change of engine takes effect at the next call.
 */
#include "engine/nav/NavMesh.h"

#include "engine/core/Engine.h"
#include "engine/nav/NavigationSystem.h"

namespace engine {

namespace {
NavigationSystem& System() { return Engine::Current().GetSystem<NavigationSystem>(); }
}  // namespace

std::optional<Vec3> NavMesh::SamplePosition(const Vec3& point, float maxDistance) {
    return System().SamplePosition(point, maxDistance);
}

bool NavMesh::SamplePosition(const Vec3& point, Vec3& hit, float maxDistance) {
    std::optional<Vec3> found = SamplePosition(point, maxDistance);
    // `hit` keeps its old value when nothing is found.
    if (!found) return false;
    hit = *found;
    return true;
}

NavPath NavMesh::CalculatePath(const Vec3& from, const Vec3& to) { return System().CalculatePath(from, to); }

bool NavMesh::CalculatePath(const Vec3& from, const Vec3& to, NavPath& path) {
    return System().CalculatePath(from, to, path);
}

bool NavMesh::Exists() { return System().HasMesh(); }

}  // namespace engine
