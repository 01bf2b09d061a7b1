/*
 * Answers nearest-neighbour queries on the ground plane. Build copies the points, picks a cell
 * size that keeps the grid small and counting-sorts the points by cell; Nearest then scans square
 * rings of cells outward from one point and keeps the best k in the caller's array through Insert.
 * Queries name a point by its index in the last Build, so they see positions as they were then.
 */
#include "engine/nav/internal/NeighbourGrid.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Cells per point at most; beyond that the cells grow instead.
constexpr int kCellsPerPoint = 4;
constexpr int kMinCells = 64;

// Insertion sort into a list capped at k: when full, the last entry is overwritten. With k = 3 and
// distances 1, 4, 9, a new 2 moves 4 over the 9 and leaves 1, 2, 4.
void Insert(NeighbourGrid::Found* out, int& count, int k, int index, float distanceSquared) {
    int at = count < k ? count : k - 1;
    if (count == k && (distanceSquared > out[k - 1].distanceSquared ||
                       (distanceSquared == out[k - 1].distanceSquared && index > out[k - 1].index)))
        return;
    // Equal distances keep the lower index first, so the result does not depend on cell order.
    while (at > 0 && (out[at - 1].distanceSquared > distanceSquared ||
                      (out[at - 1].distanceSquared == distanceSquared && out[at - 1].index > index))) {
        out[at] = out[at - 1];
        --at;
    }
    out[at] = {index, distanceSquared};
    if (count < k) ++count;
}

}  // namespace

int NeighbourGrid::CellX(float x) const {
    return std::clamp(static_cast<int>((x - minX_) / cellSize_), 0, columns_ - 1);
}

int NeighbourGrid::CellZ(float z) const {
    return std::clamp(static_cast<int>((z - minZ_) / cellSize_), 0, rows_ - 1);
}

void NeighbourGrid::Build(const std::vector<Point>& points, float cellSize) {
    points_ = points;
    columns_ = rows_ = 0;
    order_.clear();
    // One zero offset stands for no cells; Nearest returns before reading it, as no index is
    // valid.
    cellStart_.assign(1, 0);
    if (points_.empty()) return;

    float maxX = points_[0].x, maxZ = points_[0].z;
    minX_ = maxX;
    minZ_ = maxZ;
    for (const Point& p : points_) {
        minX_ = std::min(minX_, p.x);
        minZ_ = std::min(minZ_, p.z);
        maxX = std::max(maxX, p.x);
        maxZ = std::max(maxZ, p.z);
    }
    cellSize_ = std::max(cellSize, 1e-3f);
    // Ten points 100 apart both ways may have 64 cells: size 1 would need 101 * 101, so the size
    // doubles to 16, giving 7 * 7 = 49.
    const double maxCells = std::max<double>(kMinCells, static_cast<double>(points_.size()) * kCellsPerPoint);
    auto cellsAt = [&](float size) {
        return (std::floor((maxX - minX_) / size) + 1.0) * (std::floor((maxZ - minZ_) / size) + 1.0);
    };
    while (cellsAt(cellSize_) > maxCells) cellSize_ *= 2.0f;
    columns_ = static_cast<int>((maxX - minX_) / cellSize_) + 1;
    rows_ = static_cast<int>((maxZ - minZ_) / cellSize_) + 1;

    // Counting sort of the points by cell.
    cellStart_.assign(static_cast<size_t>(columns_) * rows_ + 1, 0);
    cellOf_.resize(points_.size());
    for (size_t i = 0; i < points_.size(); ++i) {
        cellOf_[i] = CellZ(points_[i].z) * columns_ + CellX(points_[i].x);
        // Counted one place late, so that the running sum below turns entry c into the start of
        // cell c and the last entry into the total.
        ++cellStart_[cellOf_[i] + 1];
    }
    for (size_t c = 1; c < cellStart_.size(); ++c) cellStart_[c] += cellStart_[c - 1];
    order_.resize(points_.size());
    sorted_.resize(points_.size());
    // A moving copy of the starts: filling the slots advances it while cellStart_ stays intact for
    // queries.
    next_.assign(cellStart_.begin(), cellStart_.end() - 1);
    for (size_t i = 0; i < points_.size(); ++i) {
        const int slot = next_[cellOf_[i]]++;
        order_[slot] = static_cast<int>(i);
        sorted_[slot] = points_[i];
    }
}

int NeighbourGrid::Nearest(int self, float range, int k, Found* out) const {
    if (k <= 0 || self < 0 || self >= static_cast<int>(points_.size())) return 0;
    const Point& at = points_[self];
    const float rangeSquared = range * range;
    const int cx = CellX(at.x), cz = CellZ(at.z);
    // How far the point is from the edges of its own cell: ring r's cells are at least this plus
    // r - 1 cells away.
    const float fx = at.x - (minX_ + cx * cellSize_), fz = at.z - (minZ_ + cz * cellSize_);
    // With cells 1 wide and the point 0.3 from its closest edge, ring 2 is at least 1.3 away, so a
    // range of 1.2 ends the search before it.
    const float edge = std::max(0.0f, std::min(std::min(fx, cellSize_ - fx), std::min(fz, cellSize_ - fz)));
    const int lastRing = std::max(std::max(cx, columns_ - 1 - cx), std::max(cz, rows_ - 1 - cz));

    int count = 0;
    auto visit = [&](int x, int z) {
        if (x < 0 || z < 0 || x >= columns_ || z >= rows_) return;
        const int cell = z * columns_ + x;
        const int end = cellStart_[cell + 1];
        for (int o = cellStart_[cell]; o < end; ++o) {
            const Point& p = sorted_[o];
            const float dx = p.x - at.x, dz = p.z - at.z;
            const float d = dx * dx + dz * dz;
            if (d > rangeSquared || (count == k && d > out[k - 1].distanceSquared)) continue;
            if (std::abs(p.y - at.y) >= at.halfHeight + p.halfHeight) continue;
            const int index = order_[o];
            if (index != self) Insert(out, count, k, index, d);
        }
    };
    for (int ring = 0; ring <= lastRing; ++ring) {
        if (ring > 0) {
            const float nearestInRing = edge + static_cast<float>(ring - 1) * cellSize_;
            if (nearestInRing > range) break;
            // Strictly greater, so a ring that could hold an equally distant point with a lower
            // index is still searched.
            if (count == k && nearestInRing * nearestInRing > out[k - 1].distanceSquared) break;
        }
        if (ring == 0) {
            visit(cx, cz);
            continue;
        }
        for (int x = cx - ring; x <= cx + ring; ++x) {
            visit(x, cz - ring);
            visit(x, cz + ring);
        }
        // The rows above already took the corners; visiting a cell twice would list its points
        // twice.
        for (int z = cz - ring + 1; z <= cz + ring - 1; ++z) {
            visit(cx - ring, z);
            visit(cx + ring, z);
        }
    }
    return count;
}

}  // namespace engine
