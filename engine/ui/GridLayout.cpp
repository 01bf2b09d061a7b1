/*
 * Places children in a grid of equal cells. Arrange asks CellCounts for the columns and rows,
 * aligns the resulting block inside the padding, then turns each child's index into a cell and
 * hands the offset to PlaceChild. Offsets are measured from the left and top edges.
 */
#include "engine/ui/GridLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Serialization.h"
#include "engine/ui/UiRect.h"

namespace engine {

namespace {
int FitCount(float space, float cell, float gap) {
    float pitch = cell + gap;
    // Guards the division when cell and gap cancel out or are negative.
    if (pitch <= 0.0f) return 1;
    // n cells need only n - 1 gaps, so one gap is added to the space before dividing. Space 320
    // with cell 100 and gap 10 gives 330 / 110 = 3. The small addition keeps rounding errors from
    // losing a cell that fits exactly, and at least one cell is returned even when none fits.
    return std::max(1, static_cast<int>(std::floor((space + gap + 0.001f) / pitch)));
}
// Rounds up, so a partly filled last row counts: 7 children in 3 columns need 3 rows.
int CeilDiv(int a, int b) { return b <= 0 ? 0 : (a + b - 1) / b; }
}  // namespace

void GridLayout::CellCounts(int count, const Vec2& size, int& columns, int& rows) const {
    columns = rows = 0;
    if (count <= 0) return;
    float innerW = size.x - padding.left - padding.right;
    float innerH = size.y - padding.top - padding.bottom;
    int limit = std::max(1, constraintCount);
    if (constraint == GridConstraint::FixedColumnCount) {
        // Never more columns than children, so a short list is aligned by the width it really
        // uses. Limit 4 gives 4 columns and 3 rows for 10 children, but 3 columns and 1 row for 3.
        columns = std::min(limit, count);
        rows = CeilDiv(count, columns);
    } else if (constraint == GridConstraint::FixedRowCount) {
        rows = std::min(limit, count);
        columns = CeilDiv(count, rows);
    } else if (startAxis == GridAxis::Horizontal) {
        columns = std::min(FitCount(innerW, cellSize.x, spacing.x), count);
        rows = CeilDiv(count, columns);
    } else {
        rows = std::min(FitCount(innerH, cellSize.y, spacing.y), count);
        columns = CeilDiv(count, rows);
    }
}

void GridLayout::Arrange(const UiBox& rect) {
    std::vector<UiRect*> children = LayoutChildren();
    int count = static_cast<int>(children.size());
    if (count == 0) return;
    int columns, rows;
    CellCounts(count, rect.Size(), columns, rows);

    Vec2 blockSize{columns * cellSize.x + (columns - 1) * spacing.x, rows * cellSize.y + (rows - 1) * spacing.y};
    Vec2 inner{rect.Width() - padding.left - padding.right, rect.Height() - padding.top - padding.bottom};
    Vec2 align = AlignmentPoint(childAlignment);
    // The free space is shared out by the alignment: inner width 320 and block width 210 at 0.5
    // shift the block by 55. The y factor is inverted because offsets grow downwards. A block
    // larger than the inner area gives a negative shift and sticks out.
    Vec2 start{padding.left + (inner.x - blockSize.x) * align.x, padding.top + (inner.y - blockSize.y) * (1.0f - align.y)};

    bool fromRight = startCorner == GridCorner::UpperRight || startCorner == GridCorner::LowerRight;
    bool fromBottom = startCorner == GridCorner::LowerLeft || startCorner == GridCorner::LowerRight;
    for (int i = 0; i < count; ++i) {
        // Horizontal fills row by row, vertical column by column. With 3 columns and 2 rows, child
        // 4 lands in column 1, row 1 horizontally, and in column 2, row 0 vertically.
        int column = startAxis == GridAxis::Horizontal ? i % columns : i / rows;
        int row = startAxis == GridAxis::Horizontal ? i / columns : i % rows;
        // Other start corners mirror the index within the whole grid: with 3 columns, column 0
        // becomes 2. A partly filled last row therefore leaves its gap on the left.
        if (fromRight) column = columns - 1 - column;
        if (fromBottom) row = rows - 1 - row;
        Vec2 offset = start + Vec2{column * (cellSize.x + spacing.x), row * (cellSize.y + spacing.y)};
        PlaceChild(*children[i], offset, cellSize);
    }
}

KUJI_REGISTER_COMPONENT(GridLayout) {
    RegisterEnum<GridCorner>({{"UpperLeft", GridCorner::UpperLeft},
                              {"UpperRight", GridCorner::UpperRight},
                              {"LowerLeft", GridCorner::LowerLeft},
                              {"LowerRight", GridCorner::LowerRight}});
    RegisterEnum<GridAxis>({{"Horizontal", GridAxis::Horizontal}, {"Vertical", GridAxis::Vertical}});
    RegisterEnum<GridConstraint>({{"Flexible", GridConstraint::Flexible},
                                  {"FixedColumnCount", GridConstraint::FixedColumnCount},
                                  {"FixedRowCount", GridConstraint::FixedRowCount}});
    type.Base<LayoutGroup>()
        .Field("cellSize", &GridLayout::cellSize)
        .Field("spacing", &GridLayout::spacing)
        .Field("startCorner", &GridLayout::startCorner)
        .Field("startAxis", &GridLayout::startAxis)
        .Field("constraint", &GridLayout::constraint)
        .Field("constraintCount", &GridLayout::constraintCount);
}

}  // namespace engine
