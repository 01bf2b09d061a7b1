#include "engine/physics/internal/HullBuilder.h"

#include <BulletCollision/CollisionShapes/btShapeHull.h>

#include <cstdint>
#include <cstring>

#include "engine/physics/internal/BulletConvert.h"

namespace engine {

namespace {

// Hulls of more points than this are cut down to Bullet's hull of support points.
constexpr int kMaxHullPoints = 42;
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
    btShapeHull reducer(&hull);
    if (reducer.buildHull(0.0f) && reducer.numVertices() >= 4)
        reduction.reduced.assign(reducer.getVertexPointer(), reducer.getVertexPointer() + reducer.numVertices());
    ++cachedCount_;
    std::vector<Reduction>& bucket = reductions_[hash];
    bucket.push_back(std::move(reduction));
    return bucket.back();
}

}  // namespace engine
