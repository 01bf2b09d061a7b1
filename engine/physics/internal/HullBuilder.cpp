#include "engine/physics/internal/HullBuilder.h"

#include <LinearMath/btConvexHullComputer.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/physics/internal/BulletConvert.h"

namespace engine {

namespace {

// Hulls of more points than this are cut down to their most extreme points. Support points cost
// in proportion to the count, and a piece with a dozen or so corners still tumbles like its mesh.
constexpr int kMaxHullPoints = 16;
// Kept inputs before the cache starts again (a few meshes at a few scales in practice).
constexpr size_t kMaxCachedHulls = 256;

uint32_t Bits(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

size_t HashPoints(const btVector3* points, int count) {
    uint64_t hash = 1469598103934665603ull;
    for (int i = 0; i < count; ++i) {
        for (int axis = 0; axis < 3; ++axis) {
            hash ^= Bits(points[i][axis]);
            hash *= 1099511628211ull;
        }
    }
    return static_cast<size_t>(hash);
}

bool SamePoints(const std::vector<btVector3>& kept, const btVector3* points, int count) {
    if (static_cast<int>(kept.size()) != count) return false;
    for (int i = 0; i < count; ++i) {
        for (int axis = 0; axis < 3; ++axis)
            if (Bits(kept[i][axis]) != Bits(points[i][axis])) return false;
    }
    return true;
}

struct Plane {
    btVector3 normal;
    btScalar offset;
};

// The outward planes of the hull of `points`; none when they are flat.
std::vector<Plane> HullPlanes(const std::vector<btVector3>& points) {
    btConvexHullComputer hull;
    hull.compute(&points[0].x(), sizeof(btVector3), static_cast<int>(points.size()), 0.0f, 0.0f);
    std::vector<Plane> planes;
    if (hull.vertices.size() < 4) return planes;
    btVector3 centre(0, 0, 0);
    for (int i = 0; i < hull.vertices.size(); ++i) centre += hull.vertices[i];
    centre /= static_cast<btScalar>(hull.vertices.size());
    for (int f = 0; f < hull.faces.size(); ++f) {
        const btConvexHullComputer::Edge* first = &hull.edges[hull.faces[f]];
        btVector3 normal(0, 0, 0);  // Newell's sum, sound for any planar polygon
        btVector3 sum(0, 0, 0);
        int corners = 0;
        const btConvexHullComputer::Edge* edge = first;
        do {
            const btVector3& a = hull.vertices[edge->getSourceVertex()];
            const btVector3& b = hull.vertices[edge->getTargetVertex()];
            normal += (a - b).cross(a + b) * 0.5f;
            sum += a;
            ++corners;
            edge = edge->getNextEdgeOfFace();
        } while (edge != first && corners < 1024);
        if (normal.length2() < 1e-20f) continue;
        normal.normalize();
        btVector3 onFace = sum / static_cast<btScalar>(corners);
        if (normal.dot(centre - onFace) > 0) normal = -normal;
        planes.push_back({normal, normal.dot(onFace)});
    }
    return planes;
}

// How far a point lies outside the hull of the given planes (at most 0 inside).
btScalar OutsideBy(const std::vector<Plane>& planes, const btVector3& point) {
    btScalar outside = -BT_LARGE_FLOAT;
    for (const Plane& plane : planes) outside = std::max(outside, plane.normal.dot(point) - plane.offset);
    return outside;
}

// How far a point lies off kept corners that are still flat (or on a line, or one point).
btScalar OffFlat(const std::vector<btVector3>& kept, const btVector3& point) {
    btVector3 normal(0, 0, 0);
    for (size_t i = 2; i < kept.size() && normal.length2() < 1e-12f; ++i)
        normal = (kept[1] - kept[0]).cross(kept[i] - kept[0]);
    if (normal.length2() < 1e-12f) return (point - kept[0]).length();
    return std::fabs(normal.normalized().dot(point - kept[0]));
}

// At most `limit` corners of the hull: first the extremes along the axes (so the piece keeps its
// extents), then again and again the corner farthest outside the hull of those kept, which
// loses the least of the shape at each pick.
std::vector<btVector3> ExtremeCorners(const btVector3* points, int count, int limit) {
    btConvexHullComputer hull;
    hull.compute(&points[0].x(), sizeof(btVector3), count, 0.0f, 0.0f);
    std::vector<btVector3> corners(hull.vertices.size());
    for (int i = 0; i < hull.vertices.size(); ++i) corners[i] = hull.vertices[i];
    if (static_cast<int>(corners.size()) <= limit) return corners.size() >= 4 ? corners : std::vector<btVector3>{};
    std::vector<bool> taken(corners.size(), false);
    std::vector<btVector3> kept;
    auto take = [&](size_t i) {
        if (taken[i]) return;
        taken[i] = true;
        kept.push_back(corners[i]);
    };
    for (int axis = 0; axis < 3; ++axis) {
        size_t low = 0, high = 0;
        for (size_t i = 1; i < corners.size(); ++i) {
            if (corners[i][axis] < corners[low][axis]) low = i;
            if (corners[i][axis] > corners[high][axis]) high = i;
        }
        take(low);
        take(high);
    }
    while (static_cast<int>(kept.size()) < limit) {
        std::vector<Plane> planes = HullPlanes(kept);
        size_t best = corners.size();
        btScalar farthest = 1e-6f;
        for (size_t i = 0; i < corners.size(); ++i) {
            if (taken[i]) continue;
            btScalar outside = planes.empty() ? OffFlat(kept, corners[i]) : OutsideBy(planes, corners[i]);
            if (outside > farthest) {
                farthest = outside;
                best = i;
            }
        }
        if (best == corners.size()) break;
        take(best);
    }
    return kept.size() >= 4 ? kept : std::vector<btVector3>{};
}

}  // namespace

std::unique_ptr<btConvexHullShape> HullBuilder::Build(const std::vector<Vec3>& points, const Vec3& scale) {
    auto hull = std::make_unique<btConvexHullShape>();
    for (const Vec3& point : points) hull->addPoint(ToBt(point * scale), false);
    hull->recalcLocalAabb();
    hull->setMargin(0.0f);
    if (hull->getNumPoints() > kMaxHullPoints) {
        const Reduction& reduction = Reduce(*hull);
        if (!reduction.reduced.empty()) {
            auto reduced = std::make_unique<btConvexHullShape>();
            for (const btVector3& point : reduction.reduced) reduced->addPoint(point, false);
            reduced->recalcLocalAabb();
            hull = std::move(reduced);
        }
    }
    hull->setMargin(0.01f);
    return hull;
}

const HullBuilder::Reduction& HullBuilder::Reduce(const btConvexHullShape& hull) {
    const btVector3* points = hull.getUnscaledPoints();
    int count = hull.getNumPoints();
    size_t hash = HashPoints(points, count);
    auto found = reductions_.find(hash);
    if (found != reductions_.end()) {
        for (const Reduction& kept : found->second)
            if (SamePoints(kept.input, points, count)) return kept;
    }
    if (cachedCount_ >= kMaxCachedHulls) {
        reductions_.clear();
        cachedCount_ = 0;
    }
    Reduction reduction;
    reduction.input.assign(points, points + count);
    reduction.reduced = ExtremeCorners(points, count, kMaxHullPoints);
    ++cachedCount_;
    std::vector<Reduction>& bucket = reductions_[hash];
    bucket.push_back(std::move(reduction));
    return bucket.back();
}

}  // namespace engine
