#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "PhysicsKit.h"
#include "engine/math/Math.h"
#include "engine/physics/internal/ConvexBoxAlgorithm.h"

namespace physics_test {
namespace {

using engine::Quat;

// Pieces on static boxes take face contacts where they lie inside a face, and the general
// algorithm near an edge; both must bring them to rest on the top without sinking or jitter.
class PhysicsConvexBoxTest : public PhysicsTest {
public:
    enum class Piece { Hull, Box, CapsuleLying, CapsuleStanding };

    Node* Floor(const std::string& name, const Vec3& position, const Vec3& size) {
        Node* node = MakeNode(name, position);
        AddBox(node, size);
        return node;
    }

    Node* MakePiece(Piece piece, const Vec3& position) {
        Node* node = MakeNode("piece", position);
        switch (piece) {
            case Piece::Hull: {  // a 0.4 cube as a hull (rounded by its 0.01 margin)
                std::vector<Vec3> corners;
                for (float x : {-0.2f, 0.2f})
                    for (float y : {-0.2f, 0.2f})
                        for (float z : {-0.2f, 0.2f}) corners.push_back({x, y, z});
                node->AddComponent<engine::MeshCollider>()->SetPoints(corners);
                break;
            }
            case Piece::Box:
                AddBox(node, {0.4f, 0.4f, 0.4f});
                break;
            case Piece::CapsuleLying:
            case Piece::CapsuleStanding: {
                auto* capsule = node->AddComponent<engine::CapsuleCollider>();
                capsule->SetRadius(0.15f);
                capsule->SetHeight(0.8f);
                capsule->SetDirection(piece == Piece::CapsuleLying ? 0 : 1);
                break;
            }
        }
        AddBody(node);
        return node;
    }
};

struct RestCase {
    const char* name;
    PhysicsConvexBoxTest::Piece piece;
    int floor;            // 0 flat slab, 1 slab upside down, 2 slab on its side, 3 narrow block (edges)
    float restingHeight;  // the piece's centre above the top, at y = 0
    float slide;          // how far it may move sideways while settling
};

// Each case on its own floor, side by side in one world; the top of every floor is at y = 0.
Node* MakeFloor(PhysicsConvexBoxTest& test, int floor, float x) {
    Node* node = nullptr;
    switch (floor) {
        case 0:
            node = test.Floor("slab", {x, -0.5f, 0}, {6, 1, 6});
            break;
        case 1:
            node = test.Floor("upside down", {x, -0.5f, 0}, {6, 1, 6});
            node->SetRotation(engine::math::Euler(180.0f, 0.0f, 0.0f));
            break;
        case 2:  // its thin side along x, turned up
            node = test.Floor("on its side", {x, -0.5f, 0}, {1, 6, 6});
            node->SetRotation(engine::math::Euler(0.0f, 0.0f, 90.0f));
            break;
        default:  // narrower than the pieces: they overhang its edges
            node = test.Floor("narrow", {x, -0.5f, 0}, {0.3f, 1, 0.3f});
            break;
    }
    return node;
}

TEST_F(PhysicsConvexBoxTest, PiecesComeToRestOnTheTopOfStaticBoxes) {
    using P = Piece;
    const RestCase cases[] = {
        {"hull on a slab", P::Hull, 0, 0.21f, 0.01f},
        {"box on a slab", P::Box, 0, 0.2f, 0.01f},
        {"lying capsule on a slab", P::CapsuleLying, 0, 0.15f, 0.01f},
        {"standing capsule on a slab", P::CapsuleStanding, 0, 0.4f, 0.01f},
        {"hull on a slab upside down", P::Hull, 1, 0.21f, 0.01f},
        {"lying capsule on a slab on its side", P::CapsuleLying, 2, 0.15f, 0.01f},
        {"hull over the edges of a narrow block", P::Hull, 3, 0.21f, 0.01f},
        {"box over the edges of a narrow block", P::Box, 3, 0.2f, 0.01f},
        {"box on a slab on its side", P::Box, 2, 0.2f, 0.01f},
        // balanced on one line of contact, it creeps a little along its length
        {"lying capsule across a narrow block", P::CapsuleLying, 3, 0.15f, 0.05f},
    };
    std::vector<Node*> pieces;
    float x = 0.0f;
    for (const RestCase& c : cases) {
        MakeFloor(*this, c.floor, x);
        pieces.push_back(MakePiece(c.piece, {x, c.restingHeight + 0.3f, 0}));
        x += 10.0f;
    }
    Steps(150);  // 3 s: fallen, settled and asleep
    x = 0.0f;
    for (size_t i = 0; i < pieces.size(); ++i, x += 10.0f) {
        SCOPED_TRACE(cases[i].name);
        Vec3 at = pieces[i]->Position();
        EXPECT_NEAR(at.y, cases[i].restingHeight, 0.01f) << "sunk in or floating";
        EXPECT_NEAR(at.x, x, cases[i].slide) << "slid";
        EXPECT_TRUE(pieces[i]->GetComponent<Rigidbody>()->IsSleeping()) << "still jittering";
    }
}

// A trigger buried in a static box touches it; one held just above does not.
TEST_F(PhysicsConvexBoxTest, TriggersTouchTheBoxTheyAreIn) {
    Floor("ground", {0, -0.5f, 0}, {20, 1, 20});
    const struct {
        const char* name;
        float height;
        bool touching;
    } cases[] = {{"buried", -0.3f, true}, {"grazing", 0.14f, true}, {"above", 0.2f, false}};
    std::vector<Node*> traps;
    float x = 0.0f;
    for (const auto& c : cases) {
        Node* trap = MakeNode(c.name, {x, c.height, 0});
        auto* capsule = trap->AddComponent<engine::CapsuleCollider>();
        capsule->SetRadius(0.15f);
        capsule->SetHeight(0.8f);
        capsule->SetDirection(0);
        capsule->SetTrigger(true);
        AddBody(trap, 1.0f, true, false);
        AddLog(trap, c.name);
        x += 2.0f;
    }
    Steps(3);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Count(journal, std::string(c.name) + ".TriggerEnter(ground)"), c.touching ? 1 : 0);
    }
}

// Bullet alone, with and without the algorithm: a hull cube dropped on a static box, which is
// the first or the second body of the pair (the pair's order follows Bullet's own numbering, so
// both come up in a level). Where the cube lands after 3 s.
float DropOnStaticBox(bool boxFirst, bool withAlgorithm, const btVector3& boxHalf, float offset) {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    std::vector<std::unique_ptr<engine::ConvexBoxAlgorithm::CreateFunc>> funcs;
    if (withAlgorithm) engine::ConvexBoxAlgorithm::Register(dispatcher, configuration, funcs);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
    world.setGravity(btVector3(0, -9.81f, 0));
    btBoxShape boxShape(boxHalf);
    btRigidBody::btRigidBodyConstructionInfo boxInfo(0, nullptr, &boxShape);
    boxInfo.m_startWorldTransform.setOrigin(btVector3(0, -boxHalf.y(), 0));
    btRigidBody box(boxInfo);
    btConvexHullShape hull;
    for (float x : {-0.2f, 0.2f})
        for (float y : {-0.2f, 0.2f})
            for (float z : {-0.2f, 0.2f}) hull.addPoint(btVector3(x, y, z), false);
    hull.recalcLocalAabb();
    btVector3 inertia;
    hull.calculateLocalInertia(1, inertia);
    btRigidBody::btRigidBodyConstructionInfo pieceInfo(1, nullptr, &hull, inertia);
    pieceInfo.m_startWorldTransform.setOrigin(btVector3(offset, 0.5f, 0));
    btRigidBody piece(pieceInfo);
    world.addRigidBody(boxFirst ? &box : &piece);
    world.addRigidBody(boxFirst ? &piece : &box);
    for (int i = 0; i < 150; ++i) world.stepSimulation(0.02f, 0, 0.02f);
    const float height = piece.getWorldTransform().getOrigin().y();
    world.removeRigidBody(&piece);
    world.removeRigidBody(&box);
    return height;
}

// The algorithm lands a piece where Bullet's own would, whichever body of the pair the box is:
// on a face, over the edges of a narrow block (the general algorithm on the shared contacts) and
// falling past an edge.
TEST(PhysicsConvexBoxPairOrder, PiecesLandWhereBulletWouldWhicheverBodyComesFirst) {
    const struct {
        const char* name;
        btVector3 boxHalf;
        float offset;
    } cases[] = {{"on a slab", {3, 0.5f, 3}, 0.0f},
                 {"over a narrow block", {0.15f, 0.5f, 0.15f}, 0.0f},
                 {"off the edge of a narrow block", {0.15f, 0.5f, 0.15f}, 0.1f}};
    for (const auto& c : cases)
        for (bool boxFirst : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (boxFirst ? ", box first" : ", box second"));
            EXPECT_NEAR(DropOnStaticBox(boxFirst, true, c.boxHalf, c.offset),
                        DropOnStaticBox(boxFirst, false, c.boxHalf, c.offset), 0.01f);
        }
}

}  // namespace
}  // namespace physics_test
