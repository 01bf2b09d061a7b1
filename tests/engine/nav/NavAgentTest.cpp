// Agents walking on a map's mesh, driven frame by frame through the engine.
#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/Script.h"
#include "engine/core/Serialization.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshData.h"
#include "engine/nav/internal/CrowdSetup.h"
#include "tests/engine/nav/NavFixture.h"

namespace test {

// Notes where its node is when the per-frame and the late per-frame steps see it.
class PositionProbe : public engine::Script {
public:
    void Update() override { atUpdate = GetNode()->Position(); }
    void LateUpdate() override { atLateUpdate = GetNode()->Position(); }
    Vec3 atUpdate{0.0f}, atLateUpdate{0.0f};
};
KUJI_REGISTER_COMPONENT(PositionProbe) { type.Base<engine::Script>(); }

}  // namespace test

namespace {

using engine::NavMeshAgent;
using engine::NavPathStatus;
using test::kDt;
using test::NavFixture;
using test::Node;
using test::Vec3;

class NavAgent : public NavFixture {};

// The wall spans x -0.5..0.5, z -6..6; the agent crosses from (-5, 0, 0) to (5, 0, 0).
class NavAgentAroundWall : public NavFixture, public ::testing::WithParamInterface<float> {};

// Runs once per stopping distance: 0, 0.5 and 2. The walk counts as over when the agent is nearly
// still after more than one unit; without that minimum, the standstill before it sets off could
// end the wait at once.
TEST_P(NavAgentAroundWall, WalksAroundItAndStopsWithinItsStoppingDistance) {
    Put(*FloorWithWall());
    NavMeshAgent* agent = AddAgent({-5, 0, 0});
    agent->stoppingDistance = GetParam();
    const Vec3 destination{5, 0, 0};
    ASSERT_TRUE(agent->SetDestination(destination));

    float travelled = 0.0f;
    Vec3 previous = agent->GetNode()->Position();
    ASSERT_TRUE(engine.RunUntil(
        [&] {
            Vec3 now = agent->GetNode()->Position();
            travelled += glm::distance(previous, now);
            previous = now;
            // The forbidden box is the wall widened in x by four fifths of the radius, which
            // leaves a fifth as tolerance. In z it is not widened, so rounding the end at |z| just
            // over 6 passes.
            EXPECT_FALSE(std::abs(now.x) < 0.5f + agent->radius * 0.8f && std::abs(now.z) < 6.0f)
                << "inside the wall at " << now.x << ", " << now.z;
            return glm::length(agent->Velocity()) < 1e-3f && travelled > 1.0f;
        },
        20.0f));
    engine.RunFor(1.0f);

    const float left = Flat(agent->GetNode()->Position(), destination);
    // Stopping distances below 0.05 are treated as 0.05: the limit is 0.07 for 0, 0.52 for 0.5 and
    // 2.02 for 2.
    EXPECT_LE(left, std::max(GetParam(), 0.05f) + 0.02f);
    if (GetParam() >= 1.0f) {
        EXPECT_GT(left, GetParam() * 0.3f) << "it stopped short, as asked";
    }
    EXPECT_LE(agent->RemainingDistance(), std::max(GetParam(), 0.05f) + 0.02f);
    // By way of the wall's end at (0, 6) the route is 2 * hypot(5, 6), about 15.6, against 10
    // straight through. With a stopping distance of 0 the agent must have walked more than 15.1,
    // with 2 more than 13.1.
    EXPECT_GT(travelled, 2 * std::hypot(5.0f, 6.0f) - GetParam() - 0.5f) << "went round, not through";
    EXPECT_TRUE(agent->HasPath());
    EXPECT_EQ(agent->PathStatus(), NavPathStatus::Complete);
}

INSTANTIATE_TEST_SUITE_P(StoppingDistances, NavAgentAroundWall, ::testing::Values(0.0f, 0.5f, 2.0f),
                         [](const ::testing::TestParamInfo<float>& info) {
                             // gtest allows no dot in a test name, so the distance is given in
                             // tenths: 0.5 becomes Stop5 and 2 becomes Stop20.
                             return "Stop" + std::to_string(static_cast<int>(info.param * 10));
                         });

TEST_F(NavAgent, RemainingDistanceFollowsThePathRoundTheWall) {
    Put(*FloorWithWall());
    NavMeshAgent* agent = AddAgent({-5, 0, 2});
    EXPECT_EQ(agent->RemainingDistance(), 0.0f) << "no path yet";
    ASSERT_TRUE(agent->SetDestination({5, 0, 2}));
    float atStart = agent->RemainingDistance();
    engine::NavPath path;
    ASSERT_TRUE(agent->CalculatePath({5, 0, 2}, path));
    EXPECT_NEAR(atStart, path.Length(), 0.01f);
    // From z 2 the near end at z 6 is 4 units off, so the way round is at least about 12.8, while
    // a straight line would give 10.
    EXPECT_GT(atStart, 2 * std::hypot(5.0f, 4.0f)) << "round the near end of the wall";
    engine.RunFor(1.0f);
    float later = agent->RemainingDistance();
    EXPECT_LT(later, atStart - 2.0f);
    EXPECT_GT(later, 0.0f);
}

// The request succeeds although no route leads to the island: the agent follows a partial path,
// and RemainingDistance runs to that path's end, not to the point asked for.
TEST_F(NavAgent, DestinationOnAnIslandTakesItToTheNearestReachablePoint) {
    Put(*FloorAndIsland());
    NavMeshAgent* agent = AddAgent({-10, 0, 1});
    ASSERT_TRUE(agent->SetDestination({6, 0, 1}));
    ASSERT_TRUE(RunUntilStill(agent, 15.0f));
    Vec3 at = agent->GetNode()->Position();
    EXPECT_NEAR(at.x, -0.5f, 0.3f) << "at the mainland's walkable edge";
    EXPECT_NEAR(at.z, 1.0f, 0.3f);
    EXPECT_EQ(agent->PathStatus(), NavPathStatus::Partial);
    EXPECT_LE(agent->RemainingDistance(), 0.1f) << "measured to the end it can reach";
}

// A point 40 units above the floor is too far from the mesh to be matched to it. Unlike the
// island, which has mesh but is cut off, this fails outright: no path is set and the agent stays
// where it was.
TEST_F(NavAgent, DestinationOutOfReachOfTheMeshIsRefused) {
    Put(*FloorWithWall());
    NavMeshAgent* agent = AddAgent({-5, 0, 0});
    EXPECT_FALSE(agent->SetDestination({5, 40, 0}));
    EXPECT_FALSE(agent->HasPath());
    engine.RunFor(0.5f);
    EXPECT_LT(Flat(agent->GetNode()->Position(), {-5, 0, 0}), 1e-4f);
}

// With speed 0 the position must stay exactly equal, not just close. The path is kept meanwhile,
// so raising the speed is enough to set off without another SetDestination.
TEST_F(NavAgent, SpeedZeroStandsStillUntilGivenASpeed) {
    Put(*FloorWithWall());
    NavMeshAgent* agent = AddAgent({-5, 0, 8});
    agent->speed = 0.0f;
    ASSERT_TRUE(agent->SetDestination({5, 0, 8}));
    Vec3 start = agent->GetNode()->Position();
    engine.RunFor(2.0f);
    EXPECT_EQ(agent->GetNode()->Position(), start);
    EXPECT_EQ(agent->Velocity(), Vec3(0.0f));
    EXPECT_TRUE(agent->HasPath());

    agent->speed = 3.0f;
    engine.RunFor(1.0f);
    EXPECT_GT(agent->GetNode()->Position().x, start.x + 1.0f);
}

TEST_F(NavAgent, SpeedChangesApplyAtOnce) {
    Put(*FloorWithWall());
    NavMeshAgent* agent = AddAgent({-10, 0, 8});
    agent->speed = 4.0f;
    ASSERT_TRUE(agent->SetDestination({10, 0, 8}));
    engine.RunFor(1.5f);
    ASSERT_NEAR(glm::length(agent->Velocity()), 4.0f, 0.1f);

    // Lowering the speed cuts the velocity within one step instead of braking over several frames:
    // 4 drops to at most 1 in the next frame, and 0 stops the agent with no further movement.
    agent->speed = 1.0f;
    engine.Step(kDt);
    EXPECT_LE(glm::length(agent->Velocity()), 1.0f + 1e-4f);

    agent->speed = 0.0f;
    Vec3 before = agent->GetNode()->Position();
    engine.Step(kDt);
    EXPECT_EQ(agent->GetNode()->Position(), before);
}

TEST_F(NavAgent, WarpMovesAtOnceAndDropsThePath) {
    Put(*FloorWithWall());
    NavMeshAgent* agent = AddAgent({-5, 0, 0});
    ASSERT_TRUE(agent->SetDestination({5, 0, 0}));
    engine.RunFor(0.5f);

    // A successful warp clears path and velocity, so the agent does not head for its old
    // destination in the half second that follows. A refused one, as below, leaves it in place and
    // on the mesh.
    ASSERT_TRUE(agent->Warp({8, 0.5f, -8}));
    Vec3 at = agent->GetNode()->Position();
    EXPECT_LT(glm::distance(at, Vec3(8, 0, -8)), 0.1f) << "on the mesh below the point asked for";
    EXPECT_TRUE(agent->IsOnNavMesh());
    EXPECT_FALSE(agent->HasPath());
    EXPECT_EQ(agent->Velocity(), Vec3(0.0f));
    engine.RunFor(0.5f);
    EXPECT_LT(glm::distance(agent->GetNode()->Position(), at), 1e-3f) << "stays there";

    EXPECT_FALSE(agent->Warp({60, 0, 0})) << "no mesh there";
    EXPECT_LT(glm::distance(agent->GetNode()->Position(), at), 1e-3f);
    EXPECT_TRUE(agent->IsOnNavMesh());
}

// Each agent's goal is the other's start on the same line, so they have to make way for each
// other. The closest approach is sampled every frame and may fall 5 percent short of the two
// radii. If the 15 seconds run out first, the distance checks at the end catch it.
TEST_F(NavAgent, TwoAgentsCrossingHeadOnDoNotOverlap) {
    Put(*FloorWithWall());
    NavMeshAgent* a = AddAgent({-14, 0, 10}, "A");
    NavMeshAgent* b = AddAgent({-4, 0, 10}, "B");
    ASSERT_TRUE(a->SetDestination({-4, 0, 10}));
    ASSERT_TRUE(b->SetDestination({-14, 0, 10}));
    float closest = std::numeric_limits<float>::max();
    engine.RunUntil(
        [&] {
            closest = std::min(closest, Flat(a->GetNode()->Position(), b->GetNode()->Position()));
            return a->RemainingDistance() < 0.1f && b->RemainingDistance() < 0.1f;
        },
        15.0f);
    EXPECT_GE(closest, (a->radius + b->radius) * 0.95f);
    EXPECT_LT(Flat(a->GetNode()->Position(), {-4, 0, 10}), 0.3f);
    EXPECT_LT(Flat(b->GetNode()->Position(), {-14, 0, 10}), 0.3f);
}

// Disabling takes the agent off the mesh, so new destinations are refused. Enabling puts it back
// at once, with no frame in between, but the old path is gone and it stays put.
TEST_F(NavAgent, DisabledAgentStandsWhereItIsAndForgetsItsPath) {
    Put(*FloorWithWall());
    NavMeshAgent* agent = AddAgent({-10, 0, 8});
    ASSERT_TRUE(agent->SetDestination({10, 0, 8}));
    engine.RunFor(1.0f);
    agent->SetEnabled(false);
    Vec3 stopped = agent->GetNode()->Position();
    engine.RunFor(1.0f);
    EXPECT_EQ(agent->GetNode()->Position(), stopped);
    EXPECT_FALSE(agent->IsOnNavMesh());
    EXPECT_FALSE(agent->SetDestination({10, 0, 8}));

    agent->SetEnabled(true);
    EXPECT_TRUE(agent->IsOnNavMesh());
    EXPECT_FALSE(agent->HasPath());
    engine.RunFor(0.5f);
    EXPECT_LT(glm::distance(agent->GetNode()->Position(), stopped), 1e-3f);
}

TEST_F(NavAgent, TimeScaleZeroFreezesAgents) {
    Put(*FloorWithWall());
    NavMeshAgent* agent = AddAgent({-10, 0, 8});
    ASSERT_TRUE(agent->SetDestination({10, 0, 8}));
    engine.RunFor(0.5f);
    // A frozen agent keeps its path: once the scale is 1 again, it goes on along x without a new
    // SetDestination.
    engine::Time::SetTimeScale(0.0f);
    Vec3 frozen = agent->GetNode()->Position();
    engine.RunFor(1.0f);
    EXPECT_EQ(agent->GetNode()->Position(), frozen);
    engine::Time::SetTimeScale(1.0f);
    engine.RunFor(0.5f);
    EXPECT_GT(agent->GetNode()->Position().x, frozen.x + 0.5f);
}

TEST_F(NavAgent, IsStoppedHoldsOnThePathAndResumes) {
    Put(*FloorWithWall());
    NavMeshAgent* agent = AddAgent({-10, 0, 8});
    ASSERT_TRUE(agent->SetDestination({10, 0, 8}));
    engine.RunFor(1.0f);
    // One step runs before the position is noted, so the flag has taken effect by then. Unlike
    // ResetPath or disabling, isStopped keeps the path, and clearing it is enough to resume.
    agent->isStopped = true;
    engine.Step(kDt);
    Vec3 held = agent->GetNode()->Position();
    engine.RunFor(1.0f);
    EXPECT_LT(glm::distance(agent->GetNode()->Position(), held), 1e-4f);
    EXPECT_TRUE(agent->HasPath());
    EXPECT_GT(agent->RemainingDistance(), 10.0f);
    agent->isStopped = false;
    ASSERT_TRUE(RunUntilStill(agent, 15.0f));
    EXPECT_LT(Flat(agent->GetNode()->Position(), {10, 0, 8}), 0.1f);
}

TEST_F(NavAgent, AgentsMoveBetweenTheFramesScriptsAndTheLateScripts) {
    Put(*FloorWithWall());
    NavMeshAgent* agent = AddAgent({-10, 0, 8});
    auto* probe = agent->GetNode()->AddComponent<test::PositionProbe>();
    ASSERT_TRUE(agent->SetDestination({10, 0, 8}));
    engine.RunFor(0.5f);
    // A frame runs Update, then the agents' move, then LateUpdate. Update must therefore see
    // exactly the position the previous LateUpdate saw; a difference would mean the node had moved
    // in between.
    Vec3 lastLate = probe->atLateUpdate;
    engine.Step(kDt);
    EXPECT_EQ(probe->atUpdate, lastLate) << "the per-frame step sees last frame's move";
    EXPECT_GT(probe->atLateUpdate.x, probe->atUpdate.x) << "the move happens before the late step";
}

TEST_F(NavAgent, SetPathFollowsAComputedPath) {
    Put(*FloorWithWall());
    NavMeshAgent* agent = AddAgent({-5, 0, 0});
    engine::NavPath path;
    ASSERT_TRUE(agent->CalculatePath({5, 0, 0}, path));
    ASSERT_EQ(path.status, NavPathStatus::Complete);
    ASSERT_TRUE(agent->SetPath(path));
    EXPECT_FALSE(agent->PathPending()) << "the route is known already";
    EXPECT_NEAR(agent->RemainingDistance(), path.Length(), 0.05f);
    ASSERT_TRUE(RunUntilStill(agent, 15.0f));
    EXPECT_LT(Flat(agent->GetNode()->Position(), {5, 0, 0}), 0.1f);

    // A default NavPath is refused and leaves the agent's current path alone. HasPath is still
    // true here after arrival, so reaching the end does not clear the path.
    EXPECT_FALSE(agent->SetPath(engine::NavPath{})) << "an invalid path";
    EXPECT_TRUE(agent->HasPath()) << "unchanged by a refused path";
}

// The path is computed on the first map's mesh, which is then destroyed. The agent is checked to
// be on the second mesh before SetPath, so the refusal comes from the path and not from an agent
// without a mesh.
TEST_F(NavAgent, PathFromAnotherMeshIsRefused) {
    Node* first = Put(*FloorWithWall());
    NavMeshAgent* agent = AddAgent({-5, 0, 0});
    engine::NavPath old;
    ASSERT_TRUE(agent->CalculatePath({5, 0, 0}, old));
    engine::DestroyImmediate(first);
    auto other = FloorWithWall();
    AddFloor(*other, 100, 110, -5, 5);  // another map (the same one again would reuse its mesh)
    Put(*other);
    ASSERT_TRUE(agent->IsOnNavMesh()) << "put back on the new mesh where it stands";
    EXPECT_FALSE(agent->SetPath(old));
}

// Path and remaining distance are cleared at once, while the agent may take a moment to brake.
// Having started at x -10, it must come to rest before x -4.
TEST_F(NavAgent, ResetPathBringsItToAHalt) {
    Put(*FloorWithWall());
    NavMeshAgent* agent = AddAgent({-10, 0, 8});
    ASSERT_TRUE(agent->SetDestination({10, 0, 8}));
    engine.RunFor(1.0f);
    agent->ResetPath();
    EXPECT_FALSE(agent->HasPath());
    EXPECT_EQ(agent->RemainingDistance(), 0.0f);
    engine.RunFor(1.0f);
    EXPECT_LT(glm::length(agent->Velocity()), 1e-3f);
    EXPECT_LT(agent->GetNode()->Position().x, -4.0f) << "braked, not carried on to the old destination";
}

// An agent may exist before a mesh does; until then it is off the mesh and refuses destinations.
// Put has to place the waiting agent without a frame being run, lowering it from y 0.3 to the
// floor at about 0.
TEST_F(NavAgent, AgentWaitingBeforeTheMapIsPlacedWhenItsMeshIsBuilt) {
    NavMeshAgent* agent = AddAgent({-5, 0.3f, 0});
    EXPECT_FALSE(agent->IsOnNavMesh());
    EXPECT_FALSE(agent->SetDestination({5, 0, 0}));
    Put(*FloorWithWall());
    EXPECT_TRUE(agent->IsOnNavMesh());
    EXPECT_NEAR(agent->GetNode()->Position().y, 0.0f, 0.1f) << "put down on the mesh";
    EXPECT_TRUE(agent->SetDestination({5, 0, 0}));
}

TEST_F(NavAgent, DestroyedMapTakesItsAgentsOffTheMesh) {
    Node* map = Put(*FloorWithWall());
    NavMeshAgent* agent = AddAgent({-10, 0, 8});
    ASSERT_TRUE(agent->SetDestination({10, 0, 8}));
    engine.RunFor(0.5f);
    engine::DestroyImmediate(map);
    EXPECT_FALSE(agent->IsOnNavMesh());
    EXPECT_FALSE(agent->HasPath());
    Vec3 left = agent->GetNode()->Position();
    engine.RunFor(0.5f);
    EXPECT_EQ(agent->GetNode()->Position(), left);
}

TEST_F(NavAgent, NodeMovedFromOutsideCarriesOnFromWhereItWasPut) {
    Put(*FloorWithWall());
    NavMeshAgent* agent = AddAgent({-10, 0, 8});
    ASSERT_TRUE(agent->SetDestination({10, 0, 8}));
    engine.RunFor(0.5f);
    // Writing the node's position directly, without Warp, keeps the destination. One step later
    // the agent may be up to 0.2 units from where it was put, room for that frame's walk, and it
    // then continues to (10, 0, 8).
    agent->GetNode()->SetPosition({5, 0, -8});
    engine.Step(kDt);
    EXPECT_LT(Flat(agent->GetNode()->Position(), {5, 0, -8}), 0.2f) << "not pulled back";
    ASSERT_TRUE(RunUntilStill(agent, 15.0f));
    EXPECT_LT(Flat(agent->GetNode()->Position(), {10, 0, 8}), 0.1f);
}

TEST_F(NavAgent, TurnsTowardItsMotionNoFasterThanItsAngularSpeed) {
    Put(*FloorWithWall());
    NavMeshAgent* agent = AddAgent({-10, 0, 8});
    agent->angularSpeed = 90.0f;
    ASSERT_TRUE(agent->SetDestination({10, 0, 8}));  // along +x; the node faces +z
    engine::Quat previous = agent->GetNode()->Rotation();
    // The turn from +z to +x is 90 degrees, a full second's worth at this angular speed, so it is
    // spread over many frames and each may turn the node by 90 * kDt at most.
    for (int i = 0; i < 30; ++i) {
        engine.Step(kDt);
        engine::Quat now = agent->GetNode()->Rotation();
        EXPECT_LE(engine::math::Angle(previous, now), 90.0f * kDt + 0.01f);
        previous = now;
    }
    engine.RunFor(1.0f);
    EXPECT_GT(glm::dot(agent->GetNode()->Forward(), Vec3(1, 0, 0)), 0.99f);
}

TEST_F(NavAgent, DestinationSetEveryFrameStillFindsALongWay) {
    Put(*Serpentine());
    NavMeshAgent* agent = AddAgent({-14, 0, -12});
    agent->speed = 12.0f;
    agent->acceleration = 40.0f;
    const Vec3 destination{14, 0, -12};
    // The two points are 28 units apart in a straight line, yet the way is over 200. At speed 12
    // that takes more than 16 seconds, well within the limit of 60.
    ASSERT_GT(engine::NavMesh::CalculatePath({-14, 0, -12}, destination).Length(), 200.0f);
    bool arrived = engine.RunUntil(
        [&] {
            // Repeating the same destination every frame must not start the route search afresh
            // each time, or a long search would never finish.
            agent->SetDestination(destination);
            return Flat(agent->GetNode()->Position(), destination) < 0.1f;
        },
        60.0f);
    EXPECT_TRUE(arrived) << "stuck at " << agent->GetNode()->Position().x << ", " << agent->GetNode()->Position().z;
}

TEST_F(NavAgent, ArrivedAgentStaysPutWhenItsDestinationIsSetAgain) {
    Put(*FloorWithWall());
    NavMeshAgent* agent = AddAgent({-10, 0, 8});
    const Vec3 spot{-6, 0, 8};
    ASSERT_TRUE(agent->SetDestination(spot));
    ASSERT_TRUE(RunUntilStill(agent, 10.0f));
    Vec3 at = agent->GetNode()->Position();
    // An arrived agent given the same spot again for 60 frames must accept it each time without
    // setting off or circling round it.
    for (int i = 0; i < 60; ++i) {
        ASSERT_TRUE(agent->SetDestination(spot));
        engine.Step(kDt);
        EXPECT_LT(agent->RemainingDistance(), 0.1f);
    }
    EXPECT_LT(glm::distance(agent->GetNode()->Position(), at), 1e-3f);
}

TEST_F(NavAgent, CopiesKeepTheAgentAndSurfaceSettings) {
    auto map = FloorWithWall();
    // Put places a copy of the map, so the radius has to reach the copy's surface before its mesh
    // is built; the settings held by the mesh show that it did.
    map->GetComponent<engine::NavMeshSurface>()->settings.agentRadius = 1.0f;
    Node* mapCopy = Put(*map);
    EXPECT_EQ(mapCopy->GetComponent<engine::NavMeshSurface>()->Mesh()->Settings().agentRadius, 1.0f);

    auto prefab = Node::CreateDetached("Walker");
    auto* original = prefab->AddComponent<NavMeshAgent>();
    original->speed = 2.0f;
    original->angularSpeed = 45.0f;
    original->acceleration = 3.0f;
    original->stoppingDistance = 1.5f;
    original->radius = 0.3f;
    original->height = 1.2f;
    original->isStopped = true;
    original->updateRotation = false;
    Node* copy = scene.Instantiate(*prefab, Vec3(-5, 0, 5), engine::math::kIdentity);
    auto* agent = copy->GetComponent<NavMeshAgent>();
    EXPECT_EQ(agent->speed, 2.0f);
    EXPECT_EQ(agent->angularSpeed, 45.0f);
    EXPECT_EQ(agent->acceleration, 3.0f);
    EXPECT_EQ(agent->stoppingDistance, 1.5f);
    EXPECT_EQ(agent->radius, 0.3f);
    EXPECT_EQ(agent->height, 1.2f);
    EXPECT_TRUE(agent->isStopped);
    EXPECT_FALSE(agent->updateRotation);
    EXPECT_TRUE(agent->IsOnNavMesh());
}

TEST_F(NavAgent, ManyAgentsAllGetOnTheMeshAndMove) {
    Put(*FloorWithWall());
    std::vector<NavMeshAgent*> agents;
    // Lays out 10 columns and 8 rows, 1.2 apart: agent 0 stands at (-12, 0, -12) and agent 79 at
    // (-1.2, 0, -3.6), all on one side of the wall.
    for (int i = 0; i < 80; ++i) agents.push_back(AddAgent({-12.0f + (i % 10) * 1.2f, 0, -12.0f + (i / 10) * 1.2f}));
    for (NavMeshAgent* agent : agents) {
        ASSERT_TRUE(agent->IsOnNavMesh());
        ASSERT_TRUE(agent->SetDestination({10, 0, 10}));
    }
    std::vector<Vec3> start;
    for (NavMeshAgent* agent : agents) start.push_back(agent->GetNode()->Position());
    engine.RunFor(2.0f);
    for (size_t i = 0; i < agents.size(); ++i)
        EXPECT_GT(glm::distance(agents[i]->GetNode()->Position(), start[i]), 0.5f) << "agent " << i;
}

// Agents packed closer than their size, as a wave of enemies is, all heading round the wall for
// one point: they spread out rather than pile up, keep out of the wall and get there.
TEST_F(NavAgent, PackedCrowdSpreadsOutAndWalksRoundTheWall) {
    Put(*FloorWithWall());
    const std::vector<NavMeshAgent*> agents = PackedAgents(60, 10, 1.0f);
    const Vec3 goal{8, 0, 0};
    for (NavMeshAgent* agent : agents) ASSERT_TRUE(agent->SetDestination(goal));
    float closestLate = std::numeric_limits<float>::max();
    float time = 0.0f;
    engine.RunUntil(
        [&] {
            time += kDt;
            for (size_t i = 0; i < agents.size(); ++i) {
                Vec3 at = agents[i]->GetNode()->Position();
                // outX and outZ are how far the point lies outside the wall along each axis, so
                // hypot gives its distance to the wall, 0 when inside. At (0.8, 0, 6.4) that is
                // hypot(0.3, 0.4) = 0.5; the limit is 0.2, half of a radius of 0.4.
                float outX = std::max(std::abs(at.x) - 0.5f, 0.0f), outZ = std::max(std::abs(at.z) - 6.0f, 0.0f);
                EXPECT_GT(std::hypot(outX, outZ), 0.4f * 0.5f) << "agent " << i << " in the wall at " << at.x << ", " << at.z;
                // The agents start closer together than their size, so spacing counts from 2
                // seconds on. closestLate is then the smallest distance between two agents until
                // the run ends after 4 seconds.
                if (time < 2.0f) continue;
                for (size_t j = i + 1; j < agents.size(); ++j)
                    closestLate = std::min(closestLate, Flat(at, agents[j]->GetNode()->Position()));
            }
            return time > 4.0f;
        },
        5.0f);
    EXPECT_GT(closestLate, 0.8f * 0.8f) << "once spread out, no two overlap by more than a fifth of their size";
    engine.RunFor(20.0f);
    // Sixty discs of radius 0.4 cannot all stand on one point: even packed without gaps they fill
    // a circle of radius about 3.1, so being within 6 units counts as there.
    int near = 0;
    for (NavMeshAgent* agent : agents) near += Flat(agent->GetNode()->Position(), goal) < 6.0f;
    EXPECT_EQ(near, static_cast<int>(agents.size())) << "all of them got there, crowding round the point";
}

// The crowd's occasional work (looking for shortcuts) runs on game time, so a walk takes the same
// time and way at any frame rate.
TEST_F(NavAgent, WalkRoundTheWallIsTheSameAtAnyFrameRate) {
    Put(*FloorWithWall());
    NavMeshAgent* agent = AddAgent({-5, 0, 2});
    struct Walk {
        float seconds = 0.0f;
        float travelled = 0.0f;
    };
    auto walk = [&](float dt) {
        // The same agent makes each walk. Warp drops the old path and velocity, so each run starts
        // from the same place at rest.
        EXPECT_TRUE(agent->Warp({-5, 0, 2}));
        EXPECT_TRUE(agent->SetDestination({5, 0, 2}));
        Walk result;
        Vec3 previous = agent->GetNode()->Position();
        engine.RunUntil(
            [&] {
                result.seconds += dt;
                Vec3 now = agent->GetNode()->Position();
                result.travelled += glm::distance(previous, now);
                previous = now;
                return Flat(now, {5, 0, 2}) < 0.1f;
            },
            20.0f, dt);
        return result;
    };
    const Walk reference = walk(1.0f / 60.0f);
    ASSERT_GT(reference.travelled, 12.0f) << "round the wall";
    for (float dt : {1.0f / 30.0f, 1.0f / 144.0f}) {
        Walk other = walk(dt);
        EXPECT_NEAR(other.seconds, reference.seconds, reference.seconds * 0.05f) << "at " << 1.0f / dt << " fps";
        EXPECT_NEAR(other.travelled, reference.travelled, reference.travelled * 0.03f) << "at " << 1.0f / dt << " fps";
    }
}

}  // namespace

namespace {

// Fills the stack below the caller with one byte, so that whatever the next call leaves unset
// reads as that byte.
[[gnu::noinline]] void ScribbleStack(unsigned char value) {
    // volatile keeps the compiler from dropping stores into a block that is never read, and
    // noinline gives the function a stack frame of its own, in the area the caller's next call
    // will use.
    volatile unsigned char block[256 * 1024];
    for (size_t i = 0; i < sizeof(block); i += 64) block[i] = value;
    for (size_t i = 0; i < sizeof(block); ++i) block[i] = value;
}

// The avoidance step alone, called right after the stack was scribbled: an agent wanting to go
// `heading` with another one standing just ahead of it. The velocity it picks.
Vec3 AvoidanceWith(unsigned char scribble, float heading) {
    dtObstacleAvoidanceQuery* query = dtAllocObstacleAvoidanceQuery();
    // init makes room for up to 6 circles and 8 wall segments; reset empties the query before the
    // one circle is added.
    query->init(6, 8);
    query->reset();
    const float desired[3] = {2.0f * std::cos(heading), 0.0f, 2.0f * std::sin(heading)};
    // The desired speed is 2, so the other agent's centre is 1 unit ahead. With both radii 0.4 the
    // gap is 0.2, and going straight on at full speed would soon hit it.
    const float ahead[3] = {desired[0] * 0.5f, 0.0f, desired[2] * 0.5f}, still[3] = {0.0f, 0.0f, 0.0f};
    query->addCircle(ahead, 0.4f, still, still);
    const dtObstacleAvoidanceParams params = engine::crowd_setup::AvoidanceParams();
    const float position[3] = {0.0f, 0.0f, 0.0f};
    float chosen[3] = {0.0f, 0.0f, 0.0f};
    // The scribble must come directly before the sampling: another call in between could overwrite
    // part of the filled stack.
    ScribbleStack(scribble);
    query->sampleVelocityAdaptive(position, 0.4f, 2.0f, desired, desired, chosen, &params, nullptr);
    dtFreeObstacleAvoidanceQuery(query);
    return {chosen[0], chosen[1], chosen[2]};
}

// Steering reads nothing it did not set: with the stack scribbled with different bytes, the
// avoidance the crowd is set up with picks the same velocity, to the bit, whichever way it heads.
TEST(NavSteering, AvoidancePicksTheSameWhateverTheStackHeld) {
    for (int step = 0; step < 16; ++step) {
        // 0.3927 is about an eighth of pi, so the 16 steps go once round the circle.
        const float heading = 0.3927f * static_cast<float>(step);
        const Vec3 first = AvoidanceWith(0x00, heading);
        for (unsigned char scribble : {0x3e, 0x3f, 0xbe, 0xbf})
            EXPECT_EQ(AvoidanceWith(scribble, heading), first) << "heading " << heading << ", stack byte " << int(scribble);
    }
}

}  // namespace

namespace {

// A packed crowd's walk round the wall, measured at one frame rate.
struct CrowdWalk {
    float meanArrival = 0.0f;    // seconds until an agent is within 3 units of the point
    float meanTravelled = 0.0f;  // its way walked until then
};

class NavCrowdFrameRate : public test::NavFixture {
protected:
    // Puts its own map and crowd into the scene, so the scene has to be cleared before a second
    // call, or the two crowds would mix.
    CrowdWalk Walk(float dt) {
        Put(*FloorWithWall());
        const std::vector<NavMeshAgent*> agents = PackedAgents(24, 6, 0.6f);
        const Vec3 goal{8, 0, 0};
        for (NavMeshAgent* agent : agents) EXPECT_TRUE(agent->SetDestination(goal));
        std::vector<float> arrival(agents.size(), -1.0f), travelled(agents.size(), 0.0f);
        std::vector<Vec3> previous;
        for (NavMeshAgent* agent : agents) previous.push_back(agent->GetNode()->Position());
        float time = 0.0f;
        engine.RunUntil(
            [&] {
                time += dt;
                bool all = true;
                for (size_t i = 0; i < agents.size(); ++i) {
                    // An arrival of 0 or more marks an agent that has got there. It is skipped
                    // from then on, so jostling near the point adds nothing to its way, and `all`
                    // stays true in the frame the last one gets in.
                    if (arrival[i] >= 0.0f) continue;
                    Vec3 now = agents[i]->GetNode()->Position();
                    travelled[i] += Flat(previous[i], now);
                    previous[i] = now;
                    if (Flat(now, goal) < 3.0f)
                        arrival[i] = time;
                    else
                        all = false;
                }
                return all;
            },
            30.0f, dt);
        CrowdWalk walk;
        for (size_t i = 0; i < agents.size(); ++i) {
            // An agent that never arrived still has -1 here, which would pull the mean arrival
            // down; this check reports it before the means are compared.
            EXPECT_GE(arrival[i], 0.0f) << "agent " << i << " at " << 1.0f / dt << " fps never got there";
            walk.meanArrival += arrival[i] / agents.size();
            walk.meanTravelled += travelled[i] / agents.size();
        }
        return walk;
    }
};

// Avoidance, corner look-ups and neighbour upkeep run on game time and distance walked, so a
// crowd's walk takes about the same time and way at any frame rate.
TEST_F(NavCrowdFrameRate, PackedCrowdWalksRoundTheWallTheSameAtAnyFrameRate) {
    const CrowdWalk reference = Walk(1.0f / 60.0f);
    for (float dt : {1.0f / 30.0f, 1.0f / 144.0f}) {
        scene.Clear();
        const CrowdWalk other = Walk(dt);
        // A packed crowd jostles differently frame by frame, so the means are compared, loosely.
        EXPECT_NEAR(other.meanArrival, reference.meanArrival, reference.meanArrival * 0.1f) << "at " << 1.0f / dt << " fps";
        EXPECT_NEAR(other.meanTravelled, reference.meanTravelled, reference.meanTravelled * 0.06f)
            << "at " << 1.0f / dt << " fps";
    }
}

}  // namespace
