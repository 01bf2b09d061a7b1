#pragma once
#include "engine/math/Math.h"
#include "engine/ui/LayoutGroup.h"

namespace engine {

enum class GridCorner { UpperLeft, UpperRight, LowerLeft, LowerRight };
enum class GridAxis { Horizontal, Vertical };
enum class GridConstraint {
    Flexible,          // as many columns (horizontal start axis) or rows as fit
    FixedColumnCount,  // constraintCount columns
    FixedRowCount,     // constraintCount rows
};

// Cells of one size in rows and columns, filled from startCorner along startAxis; the block of
// cells sits in the padded rectangle by childAlignment.
class GridLayout : public LayoutGroup {
public:
    Vec2 cellSize{100.0f, 100.0f};
    Vec2 spacing{0.0f, 0.0f};
    GridCorner startCorner = GridCorner::UpperLeft;
    GridAxis startAxis = GridAxis::Horizontal;
    GridConstraint constraint = GridConstraint::Flexible;
    int constraintCount = 2;

    void Arrange(const UiBox& rect) override;

    // Columns and rows used for `count` cells in a rectangle of `size`.
    void CellCounts(int count, const Vec2& size, int& columns, int& rows) const;
};

}  // namespace engine
