// The crowd's neighbour grid against a brute-force search, over layouts that stress its cells.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/math/Pcg32.h"
#include "engine/nav/internal/NeighbourGrid.h"

namespace {

using engine::NeighbourGrid;
using Points = std::vector<NeighbourGrid::Point>;

// Checks the neighbour grid by asking it and a plain scan of all points the same question, then
// comparing the answers entry by entry. Layouts supplies the point sets, built from the seeded
// Random, the regular Lattice or by hand, and the first test runs them through several cell sizes,
// ranges and result limits. BruteForce is the reference, so its rules for height, range and ties
// define what the grid must return. The second test covers an empty grid and queries with nothing
// to find.
std::vector<NeighbourGrid::Found> BruteForce(const Points& points, int self, float range, int k) {
    std::vector<NeighbourGrid::Found> all;
    const NeighbourGrid::Point& at = points[self];
    for (int i = 0; i < static_cast<int>(points.size()); ++i) {
        const NeighbourGrid::Point& p = points[i];
        // Heights that only touch count as apart: with half heights of 1 each, a vertical gap of
        // exactly 2 is already skipped.
        if (i == self || std::abs(p.y - at.y) >= at.halfHeight + p.halfHeight) continue;
        const float dx = p.x - at.x, dz = p.z - at.z;
        const float d = dx * dx + dz * dz;
        if (d <= range * range) all.push_back({i, d});
    }
    // Equal distances fall back to the lower index, which leaves one correct order; without it the
    // index comparison on the lattice would depend on how the sort placed ties.
    std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) {
        return a.distanceSquared < b.distanceSquared || (a.distanceSquared == b.distanceSquared && a.index < b.index);
    });
    if (static_cast<int>(all.size()) > k) all.resize(k);
    return all;
}

Points Random(int count, float size, uint64_t seed) {
    engine::Pcg32 random(seed);
    // Gives values from -size/2 up to just under size/2: for size 40, a remainder of 0 yields -20
    // and 50000 yields 0.
    auto next = [&] { return static_cast<float>(random() % 100000u) / 100000.0f * size - size * 0.5f; };
    Points points;
    for (int i = 0; i < count; ++i) {
        const float x = next();
        points.push_back({x, 0.0f, next(), 1.0f});
    }
    return points;
}

// Points run row by row along x: with side 3, index 4 is the centre at (1, 1) and the last index
// is 8.
Points Lattice(int side, float spacing) {
    Points points;
    for (int i = 0; i < side * side; ++i)
        points.push_back({(i % side) * spacing, 0.0f, (i / side) * spacing, 1.0f});
    return points;
}

struct Layout {
    std::string name;
    Points points;
};

std::vector<Layout> Layouts() {
    std::vector<Layout> layouts;
    layouts.push_back({"one point", {{0, 0, 0, 1}}});
    layouts.push_back({"scattered", Random(400, 40.0f, 3)});
    layouts.push_back({"packed wave (equal distances)", Lattice(30, 0.6f)});
    // All distances here are 0, so the index alone decides which neighbours are kept.
    layouts.push_back({"all on one spot", Points(20, {2.0f, 0.0f, -3.0f, 1.0f})});
    Points line;
    for (int i = 0; i < 100; ++i) line.push_back({i * 0.3f, 0.0f, 5.0f, 1.0f});
    layouts.push_back({"a line", line});
    Points outlier = Random(200, 10.0f, 5);
    outlier.push_back({5000.0f, 0.0f, -4000.0f, 1.0f});  // widens the cells instead of the memory
    layouts.push_back({"far outlier", outlier});
    Points floors = Random(150, 12.0f, 7);
    // The storeys are 4 apart while two half heights sum to 2, so points on different storeys are
    // not neighbours.
    for (int i = 0; i < 150; ++i) floors[i].y = (i % 2) ? 4.0f : 0.0f;  // two storeys, out of each other's height
    floors[0].y = 1.5f;  // half way: overlaps both
    layouts.push_back({"two storeys", floors});
    return layouts;
}

TEST(NeighbourGrid, FindsTheSameNearestAsABruteForceSearch) {
    for (const Layout& layout : Layouts())
        for (float cellSize : {0.25f, 1.0f, 3.0f, 50.0f}) {
            NeighbourGrid grid;
            grid.Build(layout.points, cellSize);
            for (float range : {0.5f, 3.2f, 1000.0f})
                for (int k : {1, 6, 40}) {
                    std::vector<NeighbourGrid::Found> found(k);
                    for (int self = 0; self < static_cast<int>(layout.points.size()); ++self) {
                        const int count = grid.Nearest(self, range, k, found.data());
                        const auto expected = BruteForce(layout.points, self, range, k);
                        // The counts must match before the loop below, which indexes both lists up
                        // to count.
                        ASSERT_EQ(count, static_cast<int>(expected.size()))
                            << layout.name << ", cell " << cellSize << ", range " << range << ", k " << k << ", point "
                            << self;
                        for (int n = 0; n < count; ++n) {
                            ASSERT_EQ(found[n].index, expected[n].index)
                                << layout.name << ", cell " << cellSize << ", range " << range << ", k " << k
                                << ", point " << self << ", neighbour " << n;
                            ASSERT_EQ(found[n].distanceSquared, expected[n].distanceSquared);
                        }
                    }
                }
        }
}

TEST(NeighbourGrid, EmptyGridAndOutOfRangeQueriesFindNothing) {
    NeighbourGrid grid;
    NeighbourGrid::Found found[4];
    grid.Build({}, 1.0f);
    EXPECT_EQ(grid.Nearest(0, 10.0f, 4, found), 0);
    grid.Build(Lattice(3, 1.0f), 1.0f);
    EXPECT_EQ(grid.Nearest(-1, 10.0f, 4, found), 0);
    // The nine lattice points have indices 0 to 8, so 9 is the first one past the end.
    EXPECT_EQ(grid.Nearest(9, 10.0f, 4, found), 0);
    EXPECT_EQ(grid.Nearest(4, 10.0f, 0, found), 0);
    EXPECT_EQ(grid.Nearest(4, 0.5f, 4, found), 0) << "lattice neighbours are 1 apart";
}

}  // namespace
