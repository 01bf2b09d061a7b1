/*
 * Checks that hulls made from point clouds stay within sixteen points, keep the shape of their
 * input, and come out the same whether or not the builder has met that input before. Generated
 * balls, discs and cubes go through Build with a scale, and the resulting Bullet shapes are
 * compared point by point, by bounds or by volume. CachedCount is read after several builds on one
 * shared builder, so its expected value depends on the builds made before it in that test.
 */
#include <gtest/gtest.h>

#include <LinearMath/btConvexHullComputer.h>

#include <cmath>
#include <vector>

#include "engine/physics/internal/HullBuilder.h"

using namespace engine;

namespace {

// A ball of rings: many more points than a hull keeps.
std::vector<Vec3> BallPoints(int rings, int perRing) {
    std::vector<Vec3> points;
    // Rings 0 and `rings` are skipped because their points would all fall together on a pole; the
    // poles are added once each below. BallPoints(10, 12) gives 9 * 12 + 2 = 110 points.
    for (int r = 1; r < rings; ++r) {
        float polar = 3.14159265f * static_cast<float>(r) / static_cast<float>(rings);
        for (int i = 0; i < perRing; ++i) {
            float around = 6.2831853f * static_cast<float>(i) / static_cast<float>(perRing);
            points.push_back({std::sin(polar) * std::cos(around), std::cos(polar), std::sin(polar) * std::sin(around)});
        }
    }
    points.push_back({0.0f, 1.0f, 0.0f});
    points.push_back({0.0f, -1.0f, 0.0f});
    return points;
}

// A drawn cylinder: two rings of `around` corners and the centres of its caps.
std::vector<Vec3> DiscPoints(int around) {
    std::vector<Vec3> points;
    for (float y : {-0.5f, 0.5f}) {
        for (int i = 0; i < around; ++i) {
            float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(around);
            points.push_back({std::cos(angle), y, std::sin(angle)});
        }
        // A cap's centre lies inside its flat face, so it is input the hull can drop without
        // changing shape. DiscPoints(16) gives 2 * 17 = 34 points.
        points.push_back({0.0f, y, 0.0f});
    }
    return points;
}

// Splits the hull into tetrahedra that share the mean of its vertices as apex and adds up their
// volumes. The mean lies inside a convex hull, so the pieces do not overlap and fabs makes the
// winding of a face irrelevant. `count` must be at least 1, since the first point's address is
// taken.
float HullVolume(const btVector3* points, int count) {
    btConvexHullComputer hull;
    hull.compute(&points[0].x(), sizeof(btVector3), count, 0.0f, 0.0f);
    btVector3 centre(0, 0, 0);
    for (int i = 0; i < hull.vertices.size(); ++i) centre += hull.vertices[i];
    centre /= static_cast<btScalar>(hull.vertices.size());
    float volume = 0.0f;
    for (int f = 0; f < hull.faces.size(); ++f) {
        const btConvexHullComputer::Edge* first = &hull.edges[hull.faces[f]];
        const btVector3& a = hull.vertices[first->getSourceVertex()];
        // Fans the face out from `a`, stopping at the edge that leads back to it: a face of four
        // corners gives two triangles.
        for (const auto* edge = first->getNextEdgeOfFace(); edge->getTargetVertex() != first->getSourceVertex();
             edge = edge->getNextEdgeOfFace()) {
            const btVector3& b = hull.vertices[edge->getSourceVertex()];
            const btVector3& c = hull.vertices[edge->getTargetVertex()];
            volume += std::fabs((a - centre).dot((b - centre).cross(c - centre))) / 6.0f;
        }
    }
    return volume;
}

std::vector<Vec3> CubePoints() {
    std::vector<Vec3> points;
    // Bits 0, 1 and 2 of i choose the sign of x, y and z: i = 5 gives (0.5, -0.5, 0.5).
    for (int i = 0; i < 8; ++i) points.push_back({i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f});
    return points;
}

void ExpectSameHull(const btConvexHullShape& a, const btConvexHullShape& b) {
    // The counts must match before the loop, which would otherwise read past the end of b's
    // points. The assertion leaves only this helper, so the calling test goes on.
    ASSERT_EQ(a.getNumPoints(), b.getNumPoints());
    for (int i = 0; i < a.getNumPoints(); ++i) EXPECT_EQ(a.getUnscaledPoints()[i], b.getUnscaledPoints()[i]) << i;
    EXPECT_EQ(a.getMargin(), b.getMargin());
    btTransform identity = btTransform::getIdentity();
    btVector3 lowA, highA, lowB, highB;
    // Bullet keeps a hull's local bounds apart from its points, so equal points alone would not
    // prove these equal.
    a.getAabb(identity, lowA, highA);
    b.getAabb(identity, lowB, highB);
    EXPECT_EQ(lowA, lowB);
    EXPECT_EQ(highA, highB);
}

}  // namespace

// A hull built again from the kept cut is the hull a fresh builder makes, for every input kind.
TEST(PhysicsHullBuilderTest, KeptCutsGiveTheSameHullAsAFreshCut) {
    struct Case {
        const char* name;
        std::vector<Vec3> points;
        Vec3 scale;
        bool cut;
    };
    const Case cases[] = {
        {"ball", BallPoints(10, 12), {1.0f, 1.0f, 1.0f}, true},
        {"ball_scaled", BallPoints(10, 12), {0.5f, 2.0f, 1.0f}, true},
        {"cube", CubePoints(), {1.0f, 1.0f, 1.0f}, false},
    };
    // Shared by all cases, so a cut kept for one could wrongly answer another; the two balls
    // differ only in scale.
    HullBuilder kept;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto first = kept.Build(c.points, c.scale);
        auto again = kept.Build(c.points, c.scale);
        HullBuilder fresh;
        auto reference = fresh.Build(c.points, c.scale);
        ExpectSameHull(*again, *reference);
        ExpectSameHull(*first, *reference);
        if (c.cut) {
            EXPECT_LE(first->getNumPoints(), 16);
        } else {
            // Eight corners are within the limit of sixteen, so none may be dropped.
            EXPECT_EQ(first->getNumPoints(), static_cast<int>(c.points.size()));
        }
    }
    // One kept cut per input that needed cutting: the ball at two scales.
    EXPECT_EQ(kept.CachedCount(), 2u);
}

// Inputs that differ in one point or in scale are cut on their own.
TEST(PhysicsHullBuilderTest, DifferentInputsAreNotMixedUp) {
    HullBuilder builder;
    std::vector<Vec3> ball = BallPoints(10, 12);
    auto small = builder.Build(ball, {1.0f, 1.0f, 1.0f});
    auto large = builder.Build(ball, {2.0f, 2.0f, 2.0f});
    std::vector<Vec3> dented = ball;
    // Halving the point moves it inside the ball, where it cannot affect the bounds; the spike
    // added next raises the top from 1 to 3.
    dented[5] = dented[5] * 0.5f;
    dented.push_back({0.0f, 3.0f, 0.0f});
    auto spiked = builder.Build(dented, {1.0f, 1.0f, 1.0f});
    EXPECT_EQ(builder.CachedCount(), 3u);

    btTransform identity = btTransform::getIdentity();
    btVector3 low, high, lowLarge, highLarge, lowSpiked, highSpiked;
    small->getAabb(identity, low, high);
    large->getAabb(identity, lowLarge, highLarge);
    spiked->getAabb(identity, lowSpiked, highSpiked);
    // The factor is 1.9 and not 2 because the bounds include a margin that need not grow with the
    // scale.
    EXPECT_GT(highLarge.y(), high.y() * 1.9f);
    EXPECT_GT(highSpiked.y(), 2.9f);
    EXPECT_LT(high.y(), 1.1f);
}

// A cut hull keeps the piece's extents and most of its volume (a round piece keeps about as much
// as sixteen corners can), so it rests and tumbles like the drawn mesh.
TEST(PhysicsHullBuilderTest, CutHullsKeepTheShapeOfThePiece) {
    struct Case {
        const char* name;
        std::vector<Vec3> points;
        Vec3 scale;
        // The least share of the input's volume the cut may keep. For the disc, eight corners on
        // each rim would keep about 0.92 of the sixteen-sided volume, just above its 0.90.
        float keptVolume;
    };
    const Case cases[] = {
        {"ball", BallPoints(10, 12), {0.2f, 0.2f, 0.2f}, 0.65f},
        {"flattened_ball", BallPoints(10, 12), {0.26f, 0.18f, 0.26f}, 0.65f},
        {"disc", DiscPoints(16), {0.27f, 0.08f, 0.21f}, 0.90f},
        {"long_ball", BallPoints(8, 16), {0.25f, 0.8f, 0.19f}, 0.65f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HullBuilder builder;
        auto hull = builder.Build(c.points, c.scale);
        EXPECT_LE(hull->getNumPoints(), 16);
        std::vector<btVector3> input;
        // Scaled here as plain products because the bounds below are compared exactly, not within
        // a tolerance.
        for (const Vec3& p : c.points) input.push_back(btVector3(p.x * c.scale.x, p.y * c.scale.y, p.z * c.scale.z));
        float whole = HullVolume(input.data(), static_cast<int>(input.size()));
        float kept = HullVolume(hull->getUnscaledPoints(), hull->getNumPoints());
        EXPECT_GE(kept / whole, c.keptVolume);
        // A hull on some of the points cannot exceed the hull of them all; the extra 0.0001 is
        // room for rounding.
        EXPECT_LE(kept, whole * 1.0001f);
        // The bounds start inside out, so the first point sets both ends.
        btVector3 low(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), high = -low;
        for (const btVector3& p : input) {
            low.setMin(p);
            high.setMax(p);
        }
        btVector3 keptLow(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), keptHigh = -keptLow;
        for (int i = 0; i < hull->getNumPoints(); ++i) {
            keptLow.setMin(hull->getUnscaledPoints()[i]);
            keptHigh.setMax(hull->getUnscaledPoints()[i]);
        }
        // Exact equality means the outermost coordinate on each side must survive the cut unmoved.
        EXPECT_EQ(keptLow, low);
        EXPECT_EQ(keptHigh, high);
    }
}
