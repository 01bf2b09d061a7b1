/*
 * Checks that the packer keeps its slots apart and inside the page, and that it refuses what does
 * not fit until it is cleared.
 */
#include "app/AtlasPacker.h"

#include <gtest/gtest.h>

#include <vector>

namespace kuji::app {
namespace {

// The gap widens both slots. With a gap of 2, a slot at x 2 and 10 wide clashes with a neighbour
// in its row at x 13, but not at x 14.
bool Overlap(const AtlasPacker::Slot& a, const AtlasPacker::Slot& b, int gap) {
    return a.x < b.x + b.width + gap && b.x < a.x + a.width + gap && a.y < b.y + b.height + gap &&
           b.y < a.y + a.height + gap;
}

TEST(AppAtlasPacker, SlotsStayInsideThePageAndKeepTheirGap) {
    AtlasPacker packer(256, 256, 2);
    std::vector<AtlasPacker::Slot> slots;
    const int sizes[][2] = {{60, 20}, {10, 10}, {100, 40}, {30, 30}, {12, 22}, {80, 18}, {5, 5}, {120, 60}, {40, 12}};
    for (int round = 0; round < 3; ++round)
        for (const auto& size : sizes)
            if (auto slot = packer.Place(size[0], size[1])) slots.push_back(*slot);
    // Of the 27 requests some may be refused; this floor keeps the pair checks below from passing
    // on a nearly empty list.
    ASSERT_GT(slots.size(), 15u);
    for (size_t i = 0; i < slots.size(); ++i) {
        const auto& s = slots[i];
        EXPECT_GE(s.x, 2);
        EXPECT_GE(s.y, 2);
        EXPECT_LE(s.x + s.width, 256 - 2);
        EXPECT_LE(s.y + s.height, 256 - 2);
        for (size_t j = 0; j < i; ++j)
            EXPECT_FALSE(Overlap(s, slots[j], 2)) << "slot " << i << " touches slot " << j;
    }
}

TEST(AppAtlasPacker, AFullPageSaysSoAndClearingMakesRoom) {
    AtlasPacker packer(66, 66, 1);
    int placed = 0;
    while (packer.Place(20, 20)) ++placed;
    EXPECT_EQ(placed, 9);  // 3 x 3 of 22-pixel cells
    EXPECT_FALSE(packer.Place(20, 20));
    EXPECT_FALSE(packer.Place(100, 4)) << "wider than the page";
    packer.Clear();
    EXPECT_TRUE(packer.Place(20, 20));
}

}  // namespace
}  // namespace kuji::app
