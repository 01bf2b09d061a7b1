// The builder on plain triangles, without an engine.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/nav/NavGeometry.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavMeshData.h"

namespace {

using engine::NavBuildSettings;
using engine::NavGeometry;
using engine::NavMeshBuilder;
using engine::NavPathStatus;
using engine::Vec3;
using Surface = NavGeometry::Surface;

// Builds small sets of boxes, hulls and triangles, turns each into a mesh with
// NavMeshBuilder::Build and questions the mesh with SamplePosition and CalculatePath. Floor()
// supplies a slab whose top is at y = 0, and most tests add one shape to it. A test that needs the
// mesh asserts Ok() first, so that a failed build ends it with the builder's error. The
// parameterised suite at the end goes the other way: each BadBuild row must fail with an error
// that contains the row's text.
NavGeometry Floor(float half = 10.0f) {
    NavGeometry geometry;
    geometry.AddBox(Vec3(-half, -1, -half), Vec3(half, 0, half));
    return geometry;
}

TEST(NavMeshBuilder, FlatFloorGivesAMeshKeptOneRadiusInsideItsEdges) {
    NavBuildSettings settings;
    settings.agentRadius = 0.5f;
    auto built = NavMeshBuilder::Build(Floor(10), settings);
    ASSERT_TRUE(built.Ok()) << built.error;
    EXPECT_GT(built.polygons, 0);

    auto centre = built.mesh->SamplePosition({0, 0.5f, 0}, 1.0f);
    ASSERT_TRUE(centre);
    EXPECT_NEAR(centre->y, 0.0f, 0.1f);
    // The walkable edge is eroded by the agent radius: the nearest point to a point past the edge.
    auto edge = built.mesh->SamplePosition({12, 0, 0}, 5.0f);
    ASSERT_TRUE(edge);
    // The floor ends at x = 10, and 10 less the radius of 0.5 is 9.5. The query point at x = 12
    // lies 2.5 from there, well within the search radius of 5.
    EXPECT_NEAR(edge->x, 9.5f, 0.3f);
    EXPECT_NEAR(edge->z, 0.0f, 0.01f);
}

TEST(NavMeshBuilder, BlockerTakesItsFootprintAndPathsGoAroundIt) {
    NavGeometry geometry = Floor(10);
    geometry.AddBox(Vec3(-1, 0, -5), Vec3(1, 2, 5), Surface::Blocker);
    auto built = NavMeshBuilder::Build(geometry);
    ASSERT_TRUE(built.Ok()) << built.error;
    EXPECT_FALSE(built.mesh->SamplePosition({0, 0, 0}, 0.5f)) << "no floor under the blocker, nor on top";
    // y = 2 is the blocker's top face: a blocker cuts floor away and gives no ground of its own.
    EXPECT_FALSE(built.mesh->SamplePosition({0, 2, 0}, 0.5f));

    auto path = built.mesh->CalculatePath({-5, 0, 0}, {5, 0, 0});
    ASSERT_EQ(path.status, NavPathStatus::Complete);
    // The ends are 10 apart in a straight line. Past the blocker's corners at z = 5 the way is
    // about 6.4 + 2 + 6.4 = 14.8, so more than 12 can only be a detour.
    EXPECT_GT(path.Length(), 10.0f + 2.0f) << "detour round the blocker's end";
    for (const Vec3& corner : path.corners) EXPECT_FALSE(std::abs(corner.x) < 1.0f && std::abs(corner.z) < 5.0f);
}

TEST(NavMeshBuilder, WalkableBoxTopIsAnIslandAboveTheFloor) {
    NavGeometry geometry = Floor(10);
    geometry.AddBox(Vec3(-3, 0, -3), Vec3(3, 3, 3));  // walkable, too high to climb
    auto built = NavMeshBuilder::Build(geometry);
    ASSERT_TRUE(built.Ok()) << built.error;
    // From 3.2 a radius of 0.5 reaches the top at 3 but not the floor at 0, so a hit must be on
    // the box.
    auto top = built.mesh->SamplePosition({0, 3.2f, 0}, 0.5f);
    ASSERT_TRUE(top);
    EXPECT_NEAR(top->y, 3.0f, 0.15f);
    auto path = built.mesh->CalculatePath({-8, 0, 0}, {0, 3, 0});
    // Partial, not Invalid: both ends are on the mesh, but nothing joins the floor to the box top.
    EXPECT_EQ(path.status, NavPathStatus::Partial);
}

TEST(NavMeshBuilder, ConvexHullOfCornersActsLikeTheBox) {
    NavGeometry geometry = Floor(10);
    std::vector<Vec3> corners;
    // The bits of i choose the x, y and z side: i = 5 (binary 101) gives (2, 0, 2). The eight
    // together are a box 4 wide, 3 high and 4 deep.
    for (int i = 0; i < 8; ++i) corners.push_back({i & 1 ? 2.0f : -2.0f, i & 2 ? 3.0f : 0.0f, i & 4 ? 2.0f : -2.0f});
    corners.push_back({0, 1, 0});  // an inner point changes nothing
    geometry.AddConvexHull(engine::Mat4(1.0f), corners);
    auto built = NavMeshBuilder::Build(geometry);
    ASSERT_TRUE(built.Ok()) << built.error;
    auto top = built.mesh->SamplePosition({0, 3.2f, 0}, 0.5f);
    ASSERT_TRUE(top);
    EXPECT_NEAR(top->y, 3.0f, 0.15f);
}

TEST(NavMeshBuilder, MirroredTiltedBoxStillFacesOutward) {
    NavGeometry geometry;  // tilted boxes go in as triangles, whose winding decides what is up
    // The scale by -1 in x is applied first and turns the triangles inside out. Unless AddBox
    // makes up for it, the top would face down and give no ground.
    engine::Mat4 placement = glm::rotate(engine::Mat4(1.0f), glm::radians(5.0f), Vec3(1, 0, 0)) *
                             glm::scale(engine::Mat4(1.0f), Vec3(-1, 1, 1));
    // With a placement matrix, AddBox takes centre and size, not min and max. The top face passes
    // through the local origin, which the tilt leaves in place, so the sample below can be taken
    // at (0, 0, 0).
    geometry.AddBox(placement, Vec3(0, -0.5f, 0), Vec3(20, 1, 20));
    auto built = NavMeshBuilder::Build(geometry);
    ASSERT_TRUE(built.Ok()) << built.error;
    EXPECT_TRUE(built.mesh->SamplePosition({0, 0, 0}, 0.5f));
}

TEST(NavMeshBuilder, TallThickWallIsSolidAllThrough) {
    NavGeometry geometry = Floor(10);
    geometry.AddBox(Vec3(-2, 0, -5), Vec3(2, 4, 5), Surface::Blocker);  // room for an agent inside its faces
    auto built = NavMeshBuilder::Build(geometry);
    ASSERT_TRUE(built.Ok()) << built.error;
    // The sides are 2 away from the axis, so a radius of 1 cannot reach the floor outside: a hit
    // would be mesh inside the wall or on its top.
    for (float y : {0.0f, 2.0f, 4.0f}) EXPECT_FALSE(built.mesh->SamplePosition({0, y, 0}, 1.0f)) << "at height " << y;
}

TEST(NavMeshBuilder, TurnedCrateBlocksItsTurnedFootprint) {
    NavGeometry geometry = Floor(10);
    engine::Mat4 turned = glm::rotate(engine::Mat4(1.0f), glm::radians(45.0f), Vec3(0, 1, 0));
    geometry.AddBox(turned, Vec3(0, 1, 0), Vec3(4, 2, 4), Surface::Blocker);  // a diamond: |x| + |z| < 2.83
    auto built = NavMeshBuilder::Build(geometry);
    ASSERT_TRUE(built.Ok()) << built.error;
    // Here |x| + |z| is 2.5, inside the diamond, though an unturned box would end at x = 2.
    EXPECT_FALSE(built.mesh->SamplePosition({2.5f, 0, 0}, 0.2f)) << "under its corner";
    // (2, 2) is a corner of the unturned box and lies inside the bounds of the turned one, yet it
    // is 0.83 clear of the real edge. A build that used either box would fail here.
    EXPECT_TRUE(built.mesh->SamplePosition({2, 0, 2}, 0.2f)) << "beside its edge";
}

TEST(NavMeshBuilder, TiltedBoxIsARampUpToAPlatform) {
    NavGeometry geometry = Floor(10);
    geometry.AddBox(Vec3(5, 0, -2), Vec3(10, 1.5f, 2));  // too high to step onto
    // A rise of 1.5 over a run of 4.7 is a slope of about 17.7 degrees. The extra 0.2 of length
    // makes the ramp overlap the floor and the platform at its ends.
    const float angle = std::atan2(1.5f, 4.7f), length = std::hypot(1.5f, 4.7f) + 0.2f;
    const Vec3 up(-std::sin(angle), std::cos(angle), 0), topCentre(2.65f, 0.75f, 0);
    // topCentre is the middle of the sloped face, so the box's centre lies half its thickness,
    // 0.1, below it along the tilted up direction.
    engine::Mat4 ramp = glm::translate(engine::Mat4(1.0f), topCentre - up * 0.1f) *
                        glm::rotate(engine::Mat4(1.0f), angle, Vec3(0, 0, 1));
    geometry.AddBox(ramp, Vec3(0.0f), Vec3(length, 0.2f, 4));
    auto built = NavMeshBuilder::Build(geometry);
    ASSERT_TRUE(built.Ok()) << built.error;
    auto onRamp = built.mesh->SamplePosition({2.65f, 1.5f, 0}, 1.0f);
    ASSERT_TRUE(onRamp);
    EXPECT_NEAR(onRamp->y, 0.75f, 0.15f);
    // The ramp is the one way onto the platform, so a complete path proves that floor, ramp and
    // platform are joined.
    EXPECT_EQ(built.mesh->CalculatePath({-5, 0, 0}, {8, 1.5f, 0}).status, NavPathStatus::Complete);
}

struct BadBuild {
    const char* name;
    NavGeometry geometry;
    NavBuildSettings settings;
    const char* error;
};

// Starts from the default settings and lets a lambda without captures change them, so that a table
// row can spoil one field in place.
NavBuildSettings With(void (*change)(NavBuildSettings&)) {
    NavBuildSettings settings;
    change(settings);
    return settings;
}

NavGeometry Steep() {
    NavGeometry geometry;  // a 60 degree slope
    // Both triangles wind so that their normals point up, which leaves the slope as the one reason
    // to refuse them.
    geometry.AddTriangle({-5, 0, -5}, {-5, 0, 5}, {5, 17.3f, 5});
    geometry.AddTriangle({-5, 0, -5}, {5, 17.3f, 5}, {5, 17.3f, -5});
    return geometry;
}

NavGeometry WithNan() {
    NavGeometry geometry = Floor();
    geometry.AddTriangle({0, 0, 0}, {1, std::numeric_limits<float>::quiet_NaN(), 0}, {0, 0, 1});
    return geometry;
}

NavGeometry Tower() {
    NavGeometry geometry = Floor();
    geometry.AddBox(Vec3(-1, 0, -1), Vec3(1, 2000, 1), Surface::Blocker);
    return geometry;
}

NavGeometry OnlyBlockers() {
    NavGeometry geometry;
    geometry.AddBox(Vec3(-5, -1, -5), Vec3(5, 0, 5), Surface::Blocker);
    return geometry;
}

// GoogleTest finds this by argument lookup and prints the row's name instead of its raw bytes.
void PrintTo(const BadBuild& c, std::ostream* os) { *os << c.name; }

class NavMeshBuilderRefuses : public ::testing::TestWithParam<BadBuild> {};

TEST_P(NavMeshBuilderRefuses, WithAReason) {
    const BadBuild& c = GetParam();
    auto built = NavMeshBuilder::Build(c.geometry, c.settings);
    EXPECT_FALSE(built.Ok());
    EXPECT_NE(built.error.find(c.error), std::string::npos) << built.error;
}

// Rows with {} use the default settings, so each has one thing wrong. The names become test names
// and must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, NavMeshBuilderRefuses,
    ::testing::Values(
        BadBuild{"Empty", NavGeometry{}, {}, "no walkable geometry"},
        BadBuild{"OnlyBlockers", OnlyBlockers(), {}, "no walkable geometry"},
        BadBuild{"TooSteep", Steep(), {}, "no walkable surface"},
        BadBuild{"NotANumber", WithNan(), {}, "not a finite number"},
        BadBuild{"TooLarge", Floor(1000), {}, "too large for cellSize"},
        BadBuild{"TooTall", Tower(), {}, "too tall for cellHeight"},
        BadBuild{"ZeroCell", Floor(), With([](NavBuildSettings& s) { s.cellSize = 0; }), "cellSize must be above 0"},
        BadBuild{"NegativeRadius", Floor(), With([](NavBuildSettings& s) { s.agentRadius = -1; }),
                 "agentRadius must not be negative"},
        BadBuild{"RightAngleSlope", Floor(), With([](NavBuildSettings& s) { s.agentMaxSlope = 90; }),
                 "agentMaxSlope"}),
    [](const ::testing::TestParamInfo<BadBuild>& info) { return std::string(info.param.name); });

}  // namespace
