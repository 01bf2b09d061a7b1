/*
 * Answers position and path queries on one Detour mesh held in memory. Init takes over a block of
 * tile bytes, loads it as a single-tile mesh and sets up the query object and filter that the
 * lookups share, so it must succeed before any query. For a path, both ends are snapped to
 * polygons, Detour searches a route between them, and StraightPath turns that route into corner
 * points.
 */
#include "engine/nav/NavMeshData.h"

#include <atomic>
#include <cmath>
#include <limits>

#include "engine/nav/internal/NavMeshDataImpl.h"

namespace engine {

namespace {

// Atomic, so meshes set up on different threads get different ids. Counting starts at 1, which
// keeps 0 from being handed out first.
std::atomic<uint64_t> nextMeshId{1};

// Keeps the nearest point of every polygon touched by a box query, measured in 3D.
class NearestPointQuery : public dtPolyQuery {
public:
    NearestPointQuery(const dtNavMeshQuery& query, const Vec3& center) : query_(query), center_(center) {}

    // Detour may deliver the polygons in several batches, so the best so far lives in the members
    // and carries over between calls. On equal distances the first one found stays.
    void process(const dtMeshTile*, dtPoly**, dtPolyRef* refs, int count) override {
        for (int i = 0; i < count; ++i) {
            Vec3 closest;
            if (dtStatusFailed(query_.closestPointOnPoly(refs[i], Floats(center_), Floats(closest), nullptr)))
                continue;
            Vec3 d = closest - center_;
            float distanceSquared = glm::dot(d, d);
            if (distanceSquared < bestDistanceSquared) {
                bestDistanceSquared = distanceSquared;
                best = refs[i];
                bestPoint = closest;
            }
        }
    }

    dtPolyRef best = 0;
    Vec3 bestPoint{0.0f};
    float bestDistanceSquared = std::numeric_limits<float>::max();

private:
    const dtNavMeshQuery& query_;
    Vec3 center_;
};

}  // namespace

NavMeshData::Impl::~Impl() {
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(mesh);
}

// Takes ownership of `tile` whether it succeeds or not: the two early exits free it, and once the
// mesh has it, DT_TILE_FREE_DATA makes dtFreeNavMesh do so. A caller that freed it after a failure
// would free it twice.
std::string NavMeshData::Impl::Init(unsigned char* tile, int size) {
    mesh = dtAllocNavMesh();
    if (!mesh) {
        dtFree(tile);
        return "out of memory";
    }
    if (dtStatusFailed(mesh->init(tile, size, DT_TILE_FREE_DATA))) {
        dtFree(tile);
        return "could not load the mesh data";
    }
    query = dtAllocNavMeshQuery();
    if (!query || dtStatusFailed(query->init(mesh, kMaxPathPolygons * 2))) return "could not make the mesh query";
    filter.setIncludeFlags(kWalkableFlag);
    filter.setExcludeFlags(0);
    id = nextMeshId++;
    return {};
}

// The cast picks the public const overload of getTile; the non-const one is private to dtNavMesh.
const dtMeshTile& NavMeshData::Impl::Tile() const { return *static_cast<const dtNavMesh*>(mesh)->getTile(0); }

dtPolyRef NavMeshData::Impl::FindReachable(const Vec3& point, Vec3& nearest) const {
    const float halfExtents[3] = {kReachHorizontal, kReachVertical, kReachHorizontal};
    dtPolyRef ref = 0;
    if (dtStatusFailed(query->findNearestPoly(Floats(point), halfExtents, &filter, &ref, Floats(nearest)))) return 0;
    return ref;
}

dtPolyRef NavMeshData::Impl::FindNearestInSphere(const Vec3& point, float radius, Vec3& nearest) const {
    const float halfExtents[3] = {radius, radius, radius};
    NearestPointQuery nearestQuery(*query, point);
    query->queryPolygons(Floats(point), halfExtents, &filter, &nearestQuery);
    // The box reaches past the sphere at its corners: with radius 2, a nearest point 1.9 away in
    // both x and z gives 7.22, above 4, and is refused.
    if (!nearestQuery.best || nearestQuery.bestDistanceSquared > radius * radius) return 0;
    nearest = nearestQuery.bestPoint;
    return nearestQuery.best;
}

void NavMeshData::Impl::StraightPath(const Vec3& from, const Vec3& to, const dtPolyRef* route, int count,
                                     std::vector<Vec3>& corners) const {
    corners.clear();
    if (count <= 0) return;
    std::vector<float> points(kMaxCorners * 3);
    int cornerCount = 0;
    // On failure the count stays 0 and `corners` stays empty, which CalculatePath reports as no
    // path.
    query->findStraightPath(Floats(from), Floats(to), route, count, points.data(), nullptr, nullptr, &cornerCount,
                            kMaxCorners);
    corners.reserve(cornerCount);
    for (int i = 0; i < cornerCount; ++i) corners.push_back(ToVec3(&points[i * 3]));
}

NavMeshData::NavMeshData(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
NavMeshData::~NavMeshData() = default;

std::optional<Vec3> NavMeshData::SamplePosition(const Vec3& point, float maxDistance) const {
    // The negated comparison refuses a NaN distance as well.
    if (!(maxDistance >= 0.0f) || !std::isfinite(point.x + point.y + point.z)) return std::nullopt;
    Vec3 nearest;
    if (!impl_->FindNearestInSphere(point, std::max(maxDistance, 1e-4f), nearest)) return std::nullopt;
    return nearest;
}

NavPath NavMeshData::CalculatePath(const Vec3& from, const Vec3& to) const {
    NavPath path;
    CalculatePath(from, to, path);
    return path;
}

bool NavMeshData::CalculatePath(const Vec3& from, const Vec3& to, NavPath& path) const {
    path.Clear();
    Vec3 start, end;
    dtPolyRef startRef = impl_->FindReachable(from, start);
    dtPolyRef endRef = impl_->FindReachable(to, end);
    if (!startRef || !endRef) return false;

    std::vector<dtPolyRef> route(Impl::kMaxPathPolygons);
    int count = 0;
    dtStatus status = impl_->query->findPath(startRef, endRef, Floats(start), Floats(end), &impl_->filter,
                                             route.data(), &count, Impl::kMaxPathPolygons);
    if (dtStatusFailed(status) || count == 0) return false;
    // findPath also succeeds when it cannot get to the end polygon, so only the last polygon of
    // the route tells a complete path from a partial one.
    bool partial = route[count - 1] != endRef;
    if (partial) {
        // The route stops at the polygon nearest to the destination: end at its nearest point.
        Vec3 clamped;
        if (dtStatusFailed(impl_->query->closestPointOnPoly(route[count - 1], Floats(end), Floats(clamped), nullptr)))
            return false;
        end = clamped;
    }
    impl_->StraightPath(start, end, route.data(), count, path.corners);
    if (path.corners.empty()) return false;
    path.status = partial ? NavPathStatus::Partial : NavPathStatus::Complete;
    path.polygons_.assign(route.begin(), route.begin() + count);
    // Polygon references mean something only in the mesh that gave them, so its id is kept beside
    // them.
    path.meshId_ = impl_->id;
    return true;
}

int NavMeshData::PolygonCount() const { return impl_->polygons; }
Vec3 NavMeshData::BoundsMin() const { return impl_->boundsMin; }
Vec3 NavMeshData::BoundsMax() const { return impl_->boundsMax; }
const NavBuildSettings& NavMeshData::Settings() const { return impl_->settings; }
uint64_t NavMeshData::Id() const { return impl_->id; }

}  // namespace engine
