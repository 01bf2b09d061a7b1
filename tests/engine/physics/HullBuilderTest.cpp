#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/physics/internal/HullBuilder.h"

using namespace engine;

namespace {

// A ball of rings: many more points than a hull keeps.
std::vector<Vec3> BallPoints(int rings, int perRing) {
    std::vector<Vec3> points;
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

std::vector<Vec3> CubePoints() {
    std::vector<Vec3> points;
    for (int i = 0; i < 8; ++i) points.push_back({i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f});
    return points;
}

void ExpectSameHull(const btConvexHullShape& a, const btConvexHullShape& b) {
    ASSERT_EQ(a.getNumPoints(), b.getNumPoints());
    for (int i = 0; i < a.getNumPoints(); ++i) EXPECT_EQ(a.getUnscaledPoints()[i], b.getUnscaledPoints()[i]) << i;
    EXPECT_EQ(a.getMargin(), b.getMargin());
    btTransform identity = btTransform::getIdentity();
    btVector3 lowA, highA, lowB, highB;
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
            EXPECT_LE(first->getNumPoints(), 42);
        } else {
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
    dented[5] = dented[5] * 0.5f;
    dented.push_back({0.0f, 3.0f, 0.0f});
    auto spiked = builder.Build(dented, {1.0f, 1.0f, 1.0f});
    EXPECT_EQ(builder.CachedCount(), 3u);

    btTransform identity = btTransform::getIdentity();
    btVector3 low, high, lowLarge, highLarge, lowSpiked, highSpiked;
    small->getAabb(identity, low, high);
    large->getAabb(identity, lowLarge, highLarge);
    spiked->getAabb(identity, lowSpiked, highSpiked);
    EXPECT_GT(highLarge.y(), high.y() * 1.9f);
    EXPECT_GT(highSpiked.y(), 2.9f);
    EXPECT_LT(high.y(), 1.1f);
}
