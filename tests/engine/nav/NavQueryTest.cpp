// Meshes built from a map's colliders when the map is put into the scene, and queries on them.
#include <cmath>
#include <limits>

#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshData.h"
#include "tests/engine/nav/NavFixture.h"

namespace {

using engine::NavMesh;
using engine::NavPathStatus;
using test::NavFixture;
using test::Node;
using test::Vec3;

// Puts map templates into the fixture's scene and questions the resulting mesh through the static
// NavMesh calls. Put instantiates a copy of the template, its NavMeshSurface makes or reuses a
// mesh at that moment, and the queries then answer from the mesh of the newest map. Changes to a
// template must therefore come before Put. The parameterised suites vary one thing at a time: what
// counts as ground, which end of a path is off the mesh, and how far a sample may search.
class NavQuery : public NavFixture {};

TEST_F(NavQuery, MapPutIntoTheSceneBuildsItsMeshAndLogsTheTime) {
    auto map = FloorWithWall();
    // The template is detached from the scene and has made no mesh yet; only the copy that Put
    // makes does.
    EXPECT_FALSE(NavMesh::Exists());
    Put(*map);
    EXPECT_TRUE(NavMesh::Exists());
    EXPECT_TRUE(engine::Log::Contains("navmesh built in"));
    EXPECT_TRUE(engine::Log::Contains("'WallMap'"));
    auto* surface = scene.FindComponent<engine::NavMeshSurface>();
    ASSERT_TRUE(surface && surface->Mesh());
    EXPECT_GT(surface->LastBuildMilliseconds(), 0.0);
}

TEST_F(NavQuery, DestroyingTheMapDropsItsMesh) {
    auto map = FloorWithWall();
    Node* copy = Put(*map);
    // Asserted first, so that the miss at the same point further down is due to the destroyed map
    // and not to a badly chosen point.
    ASSERT_TRUE(NavMesh::SamplePosition({5, 0, 5}, 1));
    engine::Destroy(copy);
    // Destroy is followed by a step of the engine before the mesh is expected to be gone. The
    // tests that use DestroyImmediate look straight away.
    engine.Step(test::kDt);
    EXPECT_FALSE(NavMesh::Exists());
    EXPECT_FALSE(NavMesh::SamplePosition({5, 0, 5}, 1));
    EXPECT_EQ(NavMesh::CalculatePath({-5, 0, 0}, {5, 0, 0}).status, NavPathStatus::Invalid);
}

TEST_F(NavQuery, TheNextLoadOfAMapReusesItsMeshAndAChangedMapBuildsAgain) {
    auto map = FloorWithWall();
    Node* copy = Put(*map);
    // Holding the mesh keeps its address from being given to a later one, so comparing pointers
    // below really tells the same mesh from another.
    std::shared_ptr<engine::NavMeshData> first = scene.FindComponent<engine::NavMeshSurface>()->Mesh();
    engine::DestroyImmediate(copy);

    // Drops the "navmesh built in" line of the first Put, which would make the check below fail.
    engine::Log::Clear();
    copy = Put(*map);
    auto* surface = scene.FindComponent<engine::NavMeshSurface>();
    EXPECT_EQ(surface->Mesh(), first);
    EXPECT_TRUE(engine::Log::Contains("navmesh reused for 'WallMap'"));
    EXPECT_FALSE(engine::Log::Contains("navmesh built in"));
    EXPECT_TRUE(NavMesh::SamplePosition({5, 0, 5}, 1));
    engine::DestroyImmediate(copy);

    AddFloor(*map, 100, 110, -5, 5);  // one more floor: another mesh
    Put(*map);
    EXPECT_NE(scene.FindComponent<engine::NavMeshSurface>()->Mesh(), first);
    EXPECT_TRUE(NavMesh::SamplePosition({105, 0, 0}, 1));
}

TEST_F(NavQuery, NewestMapIsActiveAndTheOlderTakesOverWhenItGoes) {
    auto first = NewMap("First");
    AddFloor(*first, -5, 5, -5, 5);
    auto second = NewMap("Second");
    // The two floors lie far apart, so one sample on each tells which map's mesh is active.
    AddFloor(*second, 100, 110, -5, 5);
    Put(*first);
    Node* secondCopy = Put(*second);
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, 1)) << "one mesh at a time: the newest";
    EXPECT_TRUE(NavMesh::SamplePosition({105, 0, 0}, 1));
    engine::DestroyImmediate(secondCopy);
    EXPECT_TRUE(NavMesh::SamplePosition({0, 0, 0}, 1));
}

// What of a map's subtree counts as ground: a platform 3 units up, varied one way at a time.
struct GroundCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything. It gets the
    // platform of the template, before the mesh exists.
    void (*vary)(Node& platform);
    bool walkable;
};

void PrintTo(const GroundCase& c, std::ostream* os) { *os << c.name; }

// NavFixture is already a Test, so only the parameter interface is added. TestWithParam would
// bring in a second Test base.
class NavGround : public NavFixture, public ::testing::WithParamInterface<GroundCase> {};

TEST_P(NavGround, PlatformIsWalkableOnlyWhenItIsSolidGround) {
    auto map = NewMap();
    AddFloor(*map, -10, 10, -10, 10);
    Node* platform = AddBox(*map, "Platform", {0, 2.5f, 0}, {6, 1, 6});
    GetParam().vary(*platform);
    Put(*map);
    // The platform is 1 thick around y = 2.5, so its top is at 3. From 3.1 a radius of 0.5 reaches
    // that top but not the floor at 0, which would otherwise hide a missing platform.
    EXPECT_EQ(NavMesh::SamplePosition({0, 3.1f, 0}, 0.5f).has_value(), GetParam().walkable);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NavGround,
    ::testing::Values(
        GroundCase{"OnWalkableLayer", [](Node&) {}, true},
        GroundCase{"OnDefaultLayer", [](Node& n) { n.SetLayer(0); }, false},
        GroundCase{"OnObstacleLayer", [](Node& n) { n.SetLayer(test::Layer("Walls")); }, false},
        GroundCase{"Trigger", [](Node& n) { n.GetComponent<engine::BoxCollider>()->SetTrigger(true); }, false},
        GroundCase{"ColliderDisabled", [](Node& n) { n.GetComponent<engine::BoxCollider>()->SetEnabled(false); }, false},
        GroundCase{"NodeInactive", [](Node& n) { n.SetActive(false); }, false},
        GroundCase{"UnderAnInactiveParent",
                   [](Node& n) {
                       // The platform stays active itself and only its new parent is not, so the
                       // collector has to heed the state of the parents as well.
                       auto holder = Node::CreateDetached("Holder");
                       holder->SetActive(false);
                       Node* parent = n.Parent();
                       Node* held = parent->AdoptChild(std::move(holder));
                       n.SetParent(held);
                   },
                   false},
        GroundCase{"ScaledAndTurned",
                   [](Node& n) {
                       // Size times scale gives 6 x 1 x 6 again, so the top stays at y = 3. The
                       // turn of 45 degrees about y moves the corners but leaves the sampled
                       // centre covered.
                       n.GetComponent<engine::BoxCollider>()->SetSize({3, 0.5f, 3});
                       n.SetLocalScale({2, 2, 2});
                       n.SetLocalEulerAngles({0, 45, 0});
                   },
                   true}),
    [](const ::testing::TestParamInfo<GroundCase>& info) { return std::string(info.param.name); });

TEST_F(NavQuery, UnknownWalkableLayerIsReportedAndBuildsNothing) {
    auto map = FloorWithWall();
    // Not among the layers that the fixture loads.
    map->GetComponent<engine::NavMeshSurface>()->walkableLayer = "Grnd";
    Put(*map);
    EXPECT_FALSE(NavMesh::Exists());
    EXPECT_TRUE(engine::Log::Contains("NavMeshSurface on 'WallMap': walkableLayer \"Grnd\" is not a layer name"));
}

TEST_F(NavQuery, MapWithoutGroundReportsItsLayer) {
    auto map = NewMap("Empty");
    // The only collider is an obstacle, so the layer name is valid but there is nothing to walk
    // on.
    AddBox(*map, "Crate", {0, 0.5f, 0}, {1, 1, 1}, "Walls");
    Put(*map);
    EXPECT_FALSE(NavMesh::Exists());
    EXPECT_TRUE(engine::Log::Contains("no walkable geometry on layer \"Ground\""));
}

TEST_F(NavQuery, PathAroundAWallIsCompleteAndKeepsClearOfIt) {
    // The template is a temporary and is gone after this line; the scene keeps its own copy.
    Put(*FloorWithWall());
    auto path = NavMesh::CalculatePath({-5, 0, 0}, {5, 0, 0});
    ASSERT_EQ(path.status, NavPathStatus::Complete);
    // Start, end and at least one bend: two corners would mean a straight line through the wall.
    ASSERT_GE(path.corners.size(), 3u);
    EXPECT_LT(glm::distance(path.corners.front(), Vec3(-5, 0, 0)), 0.1f);
    EXPECT_LT(glm::distance(path.corners.back(), Vec3(5, 0, 0)), 0.1f);
    // The shortest way past the wall's end at (0, 6) is two legs of hypot(5, 6) = 7.81, together
    // 15.62. Keeping clear of the wall only makes it longer.
    EXPECT_GT(path.Length(), 2 * std::hypot(5.0f, 6.0f) - 0.1f) << "round an end of the wall";
    for (const Vec3& corner : path.corners)
        EXPECT_FALSE(std::abs(corner.x) < 0.5f + 0.45f && std::abs(corner.z) < 6.0f + 0.45f)
            << "corner " << corner.x << ", " << corner.z << " is within an agent radius of the wall";
}

TEST_F(NavQuery, UnreachableIslandGivesAPartialPathToTheNearestReachablePoint) {
    Put(*FloorAndIsland());
    // Without this the partial path might merely mean that the goal has no mesh under it, instead
    // of a gap that cannot be crossed.
    ASSERT_TRUE(NavMesh::SamplePosition({6, 0, 0}, 0.5f)) << "the island has mesh of its own";
    engine::NavPath path;
    EXPECT_TRUE(NavMesh::CalculatePath({-10, 0, 1}, {6, 0, 1}, path)) << "a partial path is a path";
    ASSERT_EQ(path.status, NavPathStatus::Partial);
    const Vec3& end = path.corners.back();
    // The mainland's walkable edge is at x = -0.5 (one agent radius in from x = 0).
    EXPECT_NEAR(end.x, -0.5f, 0.3f);
    // The mainland's edge runs straight along z, so its nearest point to the goal has the goal's
    // own z of 1.
    EXPECT_NEAR(end.z, 1.0f, 0.1f);
    EXPECT_NEAR(end.y, 0.0f, 0.1f);
}

struct FarCase {
    const char* name;
    Vec3 from, to;
};

void PrintTo(const FarCase& c, std::ostream* os) { *os << c.name; }

class NavFarFromMesh : public NavFixture, public ::testing::WithParamInterface<FarCase> {};

TEST_P(NavFarFromMesh, NoSampleAndAnInvalidPath) {
    Put(*FloorWithWall());
    const FarCase& c = GetParam();
    // Picks the end that is off the mesh. HighAbove has y = 50 and PastTheEdge x = 40 in `to`;
    // FromFarAway has an ordinary `to`, so `from` is taken.
    Vec3 far = c.to.y > 10 || std::abs(c.to.x) > 20 ? c.to : c.from;
    EXPECT_FALSE(NavMesh::SamplePosition(far, 3.0f));
    engine::NavPath path;
    // This overload returns false only when there is no path at all; for the partial path to the
    // island it returns true.
    EXPECT_FALSE(NavMesh::CalculatePath(c.from, c.to, path));
    EXPECT_EQ(path.status, NavPathStatus::Invalid);
    EXPECT_TRUE(path.corners.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, NavFarFromMesh,
                         ::testing::Values(FarCase{"HighAbove", {-5, 0, 0}, {5, 50, 0}},
                                           FarCase{"PastTheEdge", {-5, 0, 0}, {40, 0, 0}},
                                           FarCase{"FromFarAway", {0, 30, 0}, {5, 0, 0}}),
                         [](const ::testing::TestParamInfo<FarCase>& info) { return std::string(info.param.name); });

TEST_F(NavQuery, WithoutAMeshNothingIsFound) {
    // Even a huge radius finds nothing, and asking without a mesh is allowed.
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, 100));
    EXPECT_EQ(NavMesh::CalculatePath({0, 0, 0}, {1, 0, 0}).status, NavPathStatus::Invalid);
}

// Sampling radii against a point 2.5 units past the floor's walkable edge (x = 14.5) and 1 unit
// up: the nearest mesh point is at distance sqrt(2.5^2 + 1) = 2.69.
struct RadiusCase {
    float radius;
    bool found;
};
void PrintTo(const RadiusCase& c, std::ostream* out) { *out << "radius " << c.radius; }

class NavSamplingRadius : public NavFixture, public ::testing::WithParamInterface<RadiusCase> {};

TEST_P(NavSamplingRadius, FindsTheNearestPointOnlyWithinTheRadius) {
    Put(*FloorWithWall());
    const Vec3 offMesh{17, 1, 3};
    auto hit = NavMesh::SamplePosition(offMesh, GetParam().radius);
    ASSERT_EQ(hit.has_value(), GetParam().found);
    if (hit) {
        EXPECT_NEAR(hit->x, 14.5f, 0.3f);
        EXPECT_NEAR(hit->y, 0.0f, 0.1f);
        EXPECT_NEAR(hit->z, 3.0f, 0.1f);
        // The radius is a distance in all three axes, not only along the floor.
        EXPECT_LE(glm::distance(*hit, offMesh), GetParam().radius);
    }
}

// The rows 2.6 and 2.8 lie on either side of 2.69. At 2.6 the edge would be in reach if height
// were ignored, as it is 2.5 away in x, so that row shows that height counts.
INSTANTIATE_TEST_SUITE_P(Radii, NavSamplingRadius,
                         ::testing::Values(RadiusCase{0.1f, false}, RadiusCase{1.0f, false}, RadiusCase{2.4f, false},
                                           RadiusCase{2.6f, false}, RadiusCase{2.8f, true}, RadiusCase{4.8f, true},
                                           RadiusCase{38.4f, true}),
                         [](const ::testing::TestParamInfo<RadiusCase>& info) {
                             // Test names may not contain a point, so the radius is written in
                             // tenths: 38.4 becomes Radius384.
                             return "Radius" + std::to_string(static_cast<int>(info.param.radius * 10));
                         });

TEST_F(NavQuery, SamplingInsideTheWallFindsTheFloorBesideIt) {
    Put(*FloorWithWall());
    // A radius of 0.5 just reaches the wall's faces, while the mesh begins an agent radius further
    // out, near x = 1.
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, 0.5f));
    auto beside = NavMesh::SamplePosition({0, 0, 0}, 1.5f);
    ASSERT_TRUE(beside);
    // Both sides are equally near, so either may be returned and only the distance is checked.
    EXPECT_NEAR(std::abs(beside->x), 1.0f, 0.3f) << "half the wall plus an agent radius";
}

}  // namespace
