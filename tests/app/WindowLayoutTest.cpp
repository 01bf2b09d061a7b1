#include "app/WindowLayout.h"

#include <gtest/gtest.h>

namespace kuji::app {
namespace {

struct LetterboxCase {
    int width, height;
    PixelRect expected;
};

TEST(AppWindowLayout, LetterboxFillsPhoneShapesAndBarsTheRest) {
    const LetterboxCase cases[] = {
        {1248, 2688, {0, 0, 1248, 2688}},  // exactly the reference
        {404, 870, {0, 0, 404, 870}},      // the default window under a 1024-pixel display
        {1000, 870, {255, 0, 489, 870}},   // too wide: bars left and right, down to 9:16
        {404, 1200, {0, 128, 404, 943}},   // too tall: bars above and below, down to 9:21
        {720, 1280, {0, 0, 720, 1280}},    // 9:16 and 9:21 phones are filled
        {720, 1680, {0, 0, 720, 1680}},
        {624, 1344, {0, 0, 624, 1344}},    // half size
        {1, 1, {0, 0, 1, 1}},              // degenerate sizes never give an empty area
        {0, 0, {0, 0, 1, 1}},
    };
    for (const LetterboxCase& c : cases) {
        PixelRect area = WindowLayout::Letterbox(c.width, c.height);
        EXPECT_EQ(area, c.expected) << c.width << " x " << c.height << " gave " << area.x << "," << area.y << " "
                                    << area.width << " x " << area.height;
    }
}

TEST(AppWindowLayout, DefaultSizeIsAShareOfTheDisplayHeight) {
    EXPECT_EQ(WindowLayout::DefaultSize(1280, 1024), (WindowSize{404, 870}));
    EXPECT_EQ(WindowLayout::DefaultSize(3840, 2160), (WindowSize{852, 1836}));
    // A display narrower than the portrait window: the width is the limit.
    EXPECT_EQ(WindowLayout::DefaultSize(300, 1024), (WindowSize{300, 646}));
    // No display information: a common desktop is assumed rather than a zero-size window.
    EXPECT_EQ(WindowLayout::DefaultSize(0, 0), WindowLayout::DefaultSize(1920, 1080));
}

}  // namespace
}  // namespace kuji::app
