#pragma once
// A uniform grid over the agents' ground positions, rebuilt every crowd update, that answers
// "the k nearest others within a range" by walking rings of cells outward from the agent and
// stopping as soon as no further ring can hold anything nearer.
#include <vector>

namespace engine {

class NeighbourGrid {
public:
    struct Point {
        float x = 0.0f, y = 0.0f, z = 0.0f;
        float halfHeight = 0.0f;  // points overlap in height when |dy| < the sum of their half heights
    };
    struct Found {
        int index = -1;
        float distanceSquared = 0.0f;  // on the ground
    };

    // Sorts `points` into cells `cellSize` wide (the cell count is kept to a few per point, so
    // far-flung points widen the cells rather than the memory).
    void Build(const std::vector<Point>& points, float cellSize);

    // Up to `k` points nearest to point `self` on the ground, within `range` and overlapping it in
    // height, nearest first, into `out`; their count. `self` is never among them.
    int Nearest(int self, float range, int k, Found* out) const;

    float CellSize() const { return cellSize_; }

private:
    int CellX(float x) const;
    int CellZ(float z) const;

    std::vector<Point> points_;
    std::vector<int> cellStart_;  // columns_ * rows_ + 1 offsets into order_
    std::vector<Point> sorted_;   // the points, cell by cell
    std::vector<int> order_;      // their indices
    std::vector<int> cellOf_;     // scratch of Build
    std::vector<int> next_;
    float cellSize_ = 1.0f;
    float minX_ = 0.0f, minZ_ = 0.0f;
    int columns_ = 0, rows_ = 0;
};

}  // namespace engine
