/*
 * Checks easing curves in two ways: a table gives the value of a curve at one inner point and at
 * its end, and a sweep looks for jumps along each curve. Table rows become separate tests, named
 * after the ease plus the row number because some eases appear more than once. Times outside 0 to
 * 1 must give exactly the value at the nearer end.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/tween/Ease.h"

namespace {

using engine::tween::Ease;
using engine::tween::EaseName;
using engine::tween::Evaluate;
using engine::tween::kDefaultOvershoot;

// One row of the table: the inputs, a sample time and the values expected there and at t = 1. The
// sample time varies because many in-out curves pass 0.5 at their middle, which would not tell
// them apart; at 0.25, InOutQuad gives 2 x 0.0625 = 0.125. The end value is needed because flashes
// with an even count finish at 0, not 1.
struct CurveCase {
    Ease ease;
    float overshoot;
    float period;
    float midT;
    float atMid;
    float atEnd;
};
void PrintTo(const CurveCase& c, std::ostream* out) {
    *out << "ease " << static_cast<int>(c.ease) << ", overshoot " << c.overshoot << ", period " << c.period;
}

class EaseCurve : public ::testing::TestWithParam<CurveCase> {};

TEST_P(EaseCurve, StartsAtZeroPassesItsMidpointAndEnds) {
    const CurveCase& c = GetParam();
    EXPECT_NEAR(Evaluate(c.ease, 0.0f, c.overshoot, c.period), 0.0f, 1e-6f);
    // The tolerance is wider here than at the ends, since the expected midpoints are rounded
    // decimals.
    EXPECT_NEAR(Evaluate(c.ease, c.midT, c.overshoot, c.period), c.atMid, 1e-4f);
    EXPECT_NEAR(Evaluate(c.ease, 1.0f, c.overshoot, c.period), c.atEnd, 1e-6f);
    // Outside [0, 1] the curve holds its ends.
    EXPECT_EQ(Evaluate(c.ease, -0.5f, c.overshoot, c.period), Evaluate(c.ease, 0.0f, c.overshoot, c.period));
    EXPECT_EQ(Evaluate(c.ease, 1.5f, c.overshoot, c.period), Evaluate(c.ease, 1.0f, c.overshoot, c.period));
}

// The back curves' expected values depend on this constant: InBack at 0.5 is 0.25 x (1 - o) / 2 =
// -0.0876975, so a new default means new numbers in those rows.
constexpr float o = kDefaultOvershoot;

// Midpoints worked out by hand from the textbook formulas.
INSTANTIATE_TEST_SUITE_P(
    Curves, EaseCurve,
    ::testing::Values(CurveCase{Ease::Linear, o, 0, 0.5f, 0.5f, 1},
                      CurveCase{Ease::InSine, o, 0, 0.5f, 0.292893f, 1},
                      CurveCase{Ease::OutSine, o, 0, 0.5f, 0.707107f, 1},
                      CurveCase{Ease::InOutSine, o, 0, 0.25f, 0.146447f, 1},
                      CurveCase{Ease::InQuad, o, 0, 0.5f, 0.25f, 1},
                      CurveCase{Ease::OutQuad, o, 0, 0.5f, 0.75f, 1},
                      CurveCase{Ease::InOutQuad, o, 0, 0.25f, 0.125f, 1},
                      CurveCase{Ease::InCubic, o, 0, 0.5f, 0.125f, 1},
                      CurveCase{Ease::OutCubic, o, 0, 0.5f, 0.875f, 1},
                      CurveCase{Ease::InOutCubic, o, 0, 0.25f, 0.0625f, 1},
                      CurveCase{Ease::InBack, o, 0, 0.5f, -0.0876975f, 1},
                      CurveCase{Ease::OutBack, o, 0, 0.5f, 1.0876975f, 1},
                      CurveCase{Ease::InOutBack, o, 0, 0.25f, -0.0996818f, 1},
                      CurveCase{Ease::InBounce, o, 0, 0.5f, 0.234375f, 1},
                      CurveCase{Ease::OutBounce, o, 0, 0.5f, 0.765625f, 1},
                      CurveCase{Ease::InOutBounce, o, 0, 0.25f, 0.1171875f, 1},
                      CurveCase{Ease::InElastic, o, 0, 0.5f, -0.0528837f, 1},
                      CurveCase{Ease::OutElastic, o, 0, 0.5f, 0.9783663f, 1},
                      // Amplitude 1 and period 0.4: a quarter wave in at t = 0.2, at 2^-2 height.
                      CurveCase{Ease::OutElastic, 1, 0.4f, 0.2f, 1.25f, 1},
                      CurveCase{Ease::InOutElastic, o, 0, 0.25f, 0.0257967f, 1},
                      CurveCase{Ease::InOutElastic, o, 0, 0.75f, 1.0018578f, 1},
                      // Two flashes: up to the end by the middle, back to the start at the end.
                      CurveCase{Ease::Flash, 2, 0, 0.25f, 0.5f, 0},
                      CurveCase{Ease::Flash, 2, 0, 0.5f, 1.0f, 0},
                      CurveCase{Ease::Flash, 8, 0, 0.5f, 0.0f, 0},
                      CurveCase{Ease::Flash, 3, 0, 0.5f, 0.5f, 1},
                      // A period of 0.5 fades the flashes by half over the duration.
                      CurveCase{Ease::Flash, 2, 0.5f, 0.5f, 0.75f, 0},
                      CurveCase{Ease::InFlash, 2, 0, 0.25f, 0.25f, 0},
                      CurveCase{Ease::OutFlash, 2, 0, 0.25f, 0.75f, 0},
                      CurveCase{Ease::InOutFlash, 2, 0, 0.125f, 0.125f, 0},
                      CurveCase{Ease::InOutFlash, 1, 0, 0.5f, 0.5f, 1}),
    [](const auto& info) { return std::string(EaseName(info.param.ease)) + "_" + std::to_string(info.index); });

TEST(EaseCurve, EveryCurveIsContinuousInside) {
    // No jumps between neighbouring samples: bounces, elastic waves and flash turns included.
    for (int e = 0; e <= static_cast<int>(engine::tween::kLastEase); ++e) {
        auto ease = static_cast<Ease>(e);
        // For the flash eases this parameter is the number of flashes, and 8 gives many turns to
        // cross. The comparison relies on the flash eases standing last in the enum, and the loop
        // on values without gaps.
        const float overshoot = ease >= Ease::Flash ? 8.0f : kDefaultOvershoot;
        float previous = Evaluate(ease, 0.0f, overshoot);
        for (int i = 1; i <= 1000; ++i) {
            float value = Evaluate(ease, static_cast<float>(i) / 1000.0f, overshoot);
            // A plain flash of 8 moves by 8 / 1000 = 0.008 a sample, far under the limit, while a
            // break between two pieces of a curve would show as one large step.
            ASSERT_LT(std::fabs(value - previous), 0.1f) << EaseName(ease) << " at " << i;
            previous = value;
        }
    }
}

}  // namespace
