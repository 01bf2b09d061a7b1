/*
 * Checks how Image limits its fill amount and which triangles it returns for a fill method,
 * origin, direction and amount. Tests set the public fill fields, then call FillTriangles, which
 * gives a flat list of points, three to a triangle, in a unit rectangle with y pointing up. A
 * parameterised suite compares the summed area with the amount, and single tests pin down edges
 * and directions that an area alone can't tell apart.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/Serialization.h"
#include "engine/ui/Image.h"

namespace {

using engine::FillMethod;
using engine::Image;

TEST(ImageFill, AmountIsKeptWithinZeroAndOne) {
    Image image;
    // NaN has its own case because it compares false with both limits, so a plain clamp would let
    // it through; it must end up as 0.
    const std::pair<float, float> cases[] = {{0.25f, 0.25f}, {1.5f, 1.0f}, {-0.2f, 0.0f}, {NAN, 0.0f}, {1.0f, 1.0f}};
    for (auto [given, kept] : cases) {
        image.SetFillAmount(given);
        EXPECT_FLOAT_EQ(image.FillAmount(), kept) << given;
    }
}

TEST(ImageFill, ContentValuesOutsideTheRangeReadBackClamped) {
    auto image = std::make_unique<Image>();
    engine::LoadContext context;
    context.file = "content/Test.json";
    const engine::TypeInfo* type = engine::TypeRegistry::Find("Image");
    ASSERT_NE(type, nullptr);
    // A number out of range is corrected without an error: 2.5 reads back as 1.
    type->ReadFields(*image, nlohmann::json::parse(R"({"fillAmount": 2.5, "fillMethod": "Radial360"})"), context, "");
    EXPECT_FALSE(context.HasErrors());
    EXPECT_FLOAT_EQ(image->FillAmount(), 1.0f);
    EXPECT_EQ(image->fillMethod, FillMethod::Radial360);

    // An unknown name does count as an error, reported under the given path plus the field name.
    // The context is the same as above, so a count of 1 also relies on the first read having added
    // none.
    type->ReadFields(*image, nlohmann::json::parse(R"({"fillMethod": "Diagonal"})"), context, "/components/0");
    ASSERT_EQ(context.errors.size(), 1u);
    EXPECT_EQ(context.errors[0].jsonPath, "/components/0/fillMethod");
}

// Sums unsigned areas, so winding doesn't matter and overlapping triangles count twice. One or two
// leftover points are ignored, which is why the suite checks the point count separately.
float TriangleArea(const std::vector<engine::Vec2>& points) {
    float area = 0.0f;
    for (size_t i = 0; i + 2 < points.size(); i += 3) {
        engine::Vec2 a = points[i + 1] - points[i], b = points[i + 2] - points[i];
        area += std::abs(a.x * b.y - a.y * b.x) * 0.5f;
    }
    return area;
}

struct FillCase {
    FillMethod method;
    int origin;
    bool clockwise;
    float amount;
};
void PrintTo(const FillCase& c, std::ostream* out) {
    *out << "method " << static_cast<int>(c.method) << ", origin " << c.origin << (c.clockwise ? ", clockwise" : ", counter-clockwise")
         << ", amount " << c.amount;
}

class FillGeometry : public ::testing::TestWithParam<FillCase> {};

// The method's numeric value indexes the name table, so the table must follow the enum's order. An
// amount of 0.125 becomes 125, as test names can't contain a dot.
std::string FillCaseName(const ::testing::TestParamInfo<FillCase>& info) {
    const char* methods[] = {"None", "Horizontal", "Vertical", "Radial"};
    const FillCase& c = info.param;
    return std::string(methods[static_cast<int>(c.method)]) + "_origin" + std::to_string(c.origin) +
           (c.clockwise ? "_cw_" : "_ccw_") + std::to_string(static_cast<int>(c.amount * 1000));
}

// The visible area of the unit rectangle equals the fill amount, and stays inside the rectangle.
TEST_P(FillGeometry, CoversTheFilledShareOfTheRectangle) {
    const FillCase& c = GetParam();
    Image image;
    image.fillMethod = c.method;
    image.fillOrigin = c.origin;
    image.fillClockwise = c.clockwise;
    image.SetFillAmount(c.amount);
    std::vector<engine::Vec2> triangles = image.FillTriangles();
    EXPECT_EQ(triangles.size() % 3, 0u);
    EXPECT_NEAR(TriangleArea(triangles), c.amount, 1e-4f);
    // Area alone would accept triangles of the right size in the wrong place.
    for (const auto& p : triangles) {
        EXPECT_GE(p.x, -1e-5f);
        EXPECT_LE(p.x, 1 + 1e-5f);
        EXPECT_GE(p.y, -1e-5f);
        EXPECT_LE(p.y, 1 + 1e-5f);
    }
}

INSTANTIATE_TEST_SUITE_P(Methods, FillGeometry,
                         ::testing::Values(FillCase{FillMethod::Horizontal, 0, true, 0.3f},
                                           FillCase{FillMethod::Horizontal, 1, true, 0.7f},
                                           FillCase{FillMethod::Vertical, 0, true, 0.5f},
                                           FillCase{FillMethod::Vertical, 1, true, 0.0f},
                                           // Radial fills are by angle; every eighth of a turn is an eighth of the area.
                                           FillCase{FillMethod::Radial360, 0, true, 0.125f},
                                           FillCase{FillMethod::Radial360, 1, false, 0.375f},
                                           FillCase{FillMethod::Radial360, 2, true, 0.625f},
                                           FillCase{FillMethod::Radial360, 3, false, 0.875f},
                                           FillCase{FillMethod::Radial360, 0, true, 1.0f}),
                         FillCaseName);

TEST(ImageFill, RadialEdgeStopsAtTheFilledAngle) {
    Image image;
    image.fillMethod = FillMethod::Radial360;
    image.fillOrigin = 1;  // right, turning counter-clockwise
    image.fillClockwise = false;
    image.SetFillAmount(0.1f);  // 36 degrees up from the right edge's middle
    // The ray at 36 degrees from the centre (0.5, 0.5) meets the right edge at about (1, 0.863).
    engine::Vec2 edge{1.0f, 0.5f + 0.5f * std::tan(36.0f * engine::math::kDeg2Rad)};
    bool found = false;
    for (const auto& p : image.FillTriangles()) found |= glm::length(p - edge) < 1e-5f;
    EXPECT_TRUE(found);
    // The amount is a share of the turn, not of the area: a triangle 0.5 wide and 0.363 high
    // covers about 0.091, not 0.1.
    EXPECT_NEAR(TriangleArea(image.FillTriangles()), 0.125f * std::tan(36.0f * engine::math::kDeg2Rad), 1e-5f);
}

TEST(ImageFill, HorizontalFromTheRightKeepsTheRightEdge) {
    Image image;
    image.fillMethod = FillMethod::Horizontal;
    image.fillOrigin = 1;
    image.SetFillAmount(0.25f);
    // Starting at 1 makes an empty triangle list fail, since 1 is not 0.75.
    float minX = 1.0f;
    for (const auto& p : image.FillTriangles()) minX = std::min(minX, p.x);
    EXPECT_NEAR(minX, 0.75f, 1e-6f);
}

TEST(ImageFill, RadialClockwiseFromTheBottomSweepsThroughTheLeftFirst) {
    Image image;
    image.fillMethod = FillMethod::Radial360;
    image.fillOrigin = 0;
    image.fillClockwise = true;
    image.SetFillAmount(0.25f);  // bottom centre round to the left centre: the lower-left quarter
    // A counter-clockwise sweep would fill the lower right quarter and break the x limit.
    for (const auto& p : image.FillTriangles()) {
        EXPECT_LE(p.x, 0.5f + 1e-5f);
        EXPECT_LE(p.y, 0.5f + 1e-5f);
    }
}

TEST(ImageFill, WithoutAFillMethodTheWholeRectangleShows) {
    Image image;
    // The amount of 0.2 must have no effect while fillMethod keeps its default.
    image.SetFillAmount(0.2f);
    EXPECT_NEAR(TriangleArea(image.FillTriangles()), 1.0f, 1e-6f);
}

}  // namespace
