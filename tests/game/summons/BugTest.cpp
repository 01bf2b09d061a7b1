// The summoned insects: whom they chase, when they keep their enemy, feeding and their end.
#include <gtest/gtest.h>

#include <set>

#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/bonuses/Bug.h"
#include "game/player/SkillInfos.h"
#include "tests/game/summons/SummonsWorld.h"

namespace summons {
namespace {

using kuji::Bug;
using kuji::Enemy;

// Exercises a summoned insect against enemies that never walk, on a floored map built in code. A
// test starts the map, places its enemies, spawns the insect and steps the world by frames or
// seconds, then reads the insect's own fields to see whom it chose and whether it is feeding. The
// enemies come first because the insect looks for a target as soon as frames run. Contacts with
// fracture pieces are not left to physics: the test calls the trigger handler itself, so it can
// count them.
const enemies::EnemyOptions kStanding{false};  // no agent: it stays where it is put

class BugWorld : public SummonsWorld {
public:
    // An insect as its templates build it: a falling body, an agent, a bite trigger.
    Bug* Spawn(const Vec3& position, bool randomTarget = false) {
        // The insect is put together while detached and enters the scene complete, with its flags
        // and bite trigger already in place.
        auto root = Node::CreateDetached("Bug");
        root->SetPosition(position);
        root->SetLayer(engine::Layers::NameToLayer("PlayerSkill"));
        auto* body = root->AddComponent<engine::Rigidbody>();
        body->SetConstraints(engine::RigidbodyConstraints::FreezeRotation);
        auto* shape = root->AddComponent<engine::SphereCollider>();
        shape->SetRadius(0.15f);
        shape->SetCenter({0, 0.15f, 0});
        root->AddComponent<engine::NavMeshAgent>()->speed = 6.0f;
        root->AddComponent<kuji::SkillInfos>()->type = kuji::SkillInfos::SkillType::Bug;
        root->AddComponent<Bug>()->randomTarget = randomTarget;
        Node* bite = root->AdoptChild(Node::CreateDetached("Bite"));
        bite->SetLayer(root->Layer());
        bite->AddComponent<engine::SphereCollider>()->SetTrigger(true);
        // Ownership passes to the scene, under the map node. `root` is spent after the move, so
        // the component is fetched from the node that Adopt returns.
        Node* placed = engine.GetScene().Adopt(std::move(root), MapNode());
        return placed->GetComponent<Bug>();
    }
    Enemy* Standing(const std::string& name, const Vec3& position) {
        Enemy* enemy = SpawnOnRunningStage(name, position, kStanding);
        enemy->isArmor = false;
        // Offsets are local to the enemy, so the points move along with it: one 0.3 ahead at
        // height 1, one 0.3 to the side at height 0.8.
        for (const Vec3& point : {Vec3{0, 1, 0.3f}, Vec3{0.3f, 0.8f, 0}}) {
            Node* spot = engine.GetScene().CreateNode("EatingPoint", enemy->GetNode());
            spot->SetLocalPosition(point);
            enemy->eatingPoints.emplace_back(spot);
        }
        return enemy;
    }
    // A fracture piece to feed on.
    Node* Piece() {
        // Lies 20 units down, out of the insect's reach, so that the contacts counted are those a
        // test passes in by hand.
        Node* piece = engine.GetScene().CreateNode("Piece", trash);
        piece->SetTag("Fract");
        piece->SetPosition({0, -20, 0});
        piece->AddComponent<engine::BoxCollider>();
        return piece;
    }
};

// The target is held as the enemy's node, not its Enemy component, so tests compare it with
// GetNode(). It is null while nothing is chosen.
Node* TargetOf(const Bug& bug) { return bug._target.Get(); }

TEST(BugTest, GoesForTheNearestEnemyChosenAgainEveryFrame) {
    BugWorld world;
    world.PlayFloorMap();
    Enemy* left = world.Standing("Left", {-3, 0, 12});
    Enemy* right = world.Standing("Right", {3, 0, 12});
    Bug* bug = world.Spawn({-2, 0.3f, 6});
    // From (-2, 6) on the ground plane, Left is about 6.1 away and Right about 7.8, so Left must
    // win.
    world.Frames(2);
    EXPECT_EQ(TargetOf(*bug), left->GetNode());
    EXPECT_FALSE(bug->_navMeshAgent->HasPath());  // still falling: no walking in its first second
    // Right is now 2 units ahead of the insect, and a single frame has to be enough for it to
    // change its mind.
    right->GetNode()->SetPosition({-2, 0, 8});
    world.Frames(1);
    EXPECT_EQ(TargetOf(*bug), right->GetNode());
    world.RunFor(1.1f);
    EXPECT_TRUE(bug->_navMeshSet);
    EXPECT_TRUE(bug->_navMeshAgent->HasPath());
}

TEST(BugTest, KeepsTheEnemyItCameCloseToEvenWhenANearerOneComesUp) {
    BugWorld world;
    world.PlayFloorMap();
    Enemy* first = world.Standing("First", {0, 0, 10});
    Enemy* second = world.Standing("Second", {4, 0, 10});
    // Spawned half a unit from First, which is close enough to start eating mode within two
    // frames.
    Bug* bug = world.Spawn({0.5f, 0.3f, 10});
    world.Frames(2);
    ASSERT_TRUE(bug->_eatingModeStart);
    ASSERT_EQ(TargetOf(*bug), first->GetNode());
    // Across the ground Second is now about 0.14 away against 0.5 for First, so choosing by
    // distance alone would switch.
    second->GetNode()->SetPosition({0.6f, 0, 10.1f});
    world.Frames(3);
    EXPECT_EQ(TargetOf(*bug), first->GetNode());
}

TEST(BugTest, ARandomInsectDrawsItsEnemyAgainEveryFrame) {
    BugWorld world;
    world.PlayFloorMap();
    for (int i = 0; i < 3; ++i) world.Standing("E" + std::to_string(i), {-4.0f + 4.0f * i, 0, 14});
    Bug* bug = world.Spawn({0, 0.3f, 5}, true);
    std::set<Node*> chosen;
    for (int frame = 0; frame < 30; ++frame) {
        world.Frames(1);
        chosen.insert(TargetOf(*bug));
    }
    // Even draws would miss one of three enemies in 30 frames about once in 60,000 runs. A frame
    // without a target would add a null to the set and make it four.
    EXPECT_EQ(chosen.size(), 3u);
}

TEST(BugTest, ChoosesNothingBeforeTheLevelStarts) {
    BugWorld world;
    world.BuildMap(world.level_);
    world.Load(world.level_);
    Bug* bug = world.Spawn({0, 0.3f, 5});
    world.Frames(5);
    EXPECT_EQ(TargetOf(*bug), nullptr);
    EXPECT_FALSE(bug->_eatingModeStart);
}

// Pieces feed it only once a quarter of a second of contacts has gone by.
TEST(BugTest, FeedsOnAPieceOnceItsTimerReachesAQuarterSecond) {
    BugWorld world;
    world.PlayFloorMap();
    world.Standing("Meal", {0, 0, 12});
    Bug* bug = world.Spawn({0, 0.3f, 8});
    world.Frames(2);
    Node* other = world.engine.GetScene().CreateNode("NotAPiece", world.trash);
    auto* otherShape = other->AddComponent<engine::BoxCollider>();
    // Forty contacts with a node lacking the "Fract" tag: had they counted, the timer would have
    // left zero.
    for (int i = 0; i < 40; ++i) bug->OnTriggerEnter(otherShape);
    EXPECT_FLOAT_EQ(bug->_timer, 0.0f);
    EXPECT_FALSE(bug->_eatingModeStart);

    // Held through a Ref, which turns empty once the piece is destroyed, where a raw pointer would
    // dangle.
    engine::Ref<Node> piece = world.Piece();
    auto* shape = piece->GetComponent<engine::BoxCollider>();
    int contacts = 0;
    // No frame runs inside the loop, so each contact adds the same step. The cap of 100 ends it if
    // the timer never moves.
    while (bug->_timer < bug->_timerBase && contacts < 100) {
        bug->OnTriggerEnter(shape);
        ++contacts;
    }
    EXPECT_NEAR(contacts, 0.25f / kFrame, 1.0f);  // each contact adds the frame time
    world.Frames(1);
    EXPECT_TRUE(piece);  // not eaten yet
    // The contact that fills the timer does not eat yet. The next one does, and the frame after it
    // lets the piece go.
    bug->OnTriggerEnter(shape);
    world.Frames(1);
    EXPECT_FALSE(piece);
    EXPECT_FLOAT_EQ(bug->_timer, 0.0f);
    EXPECT_TRUE(bug->_eatingModeStart);
    // Feeding stops both walking and falling, and the root's sphere, which Spawn made solid,
    // becomes a trigger.
    EXPECT_FALSE(bug->_navMeshAgent->Enabled());
    EXPECT_FALSE(bug->GetComponent<engine::Rigidbody>()->UseGravity());
    EXPECT_TRUE(bug->GetComponent<engine::Collider>()->IsTrigger());
}

TEST(BugTest, FeedingHopsBetweenItsEnemysEatingPoints) {
    BugWorld world;
    world.PlayFloorMap();
    Enemy* meal = world.Standing("Meal", {0, 0, 12});
    Bug* bug = world.Spawn({0.5f, 0.3f, 12});
    world.Frames(2);
    ASSERT_EQ(TargetOf(*bug), meal->GetNode());
    bug->EatingMode();
    world.RunFor(1.1f);
    float nearest = 1e9f;
    for (const auto& point : meal->eatingPoints)
        nearest = std::min(nearest, glm::length(bug->GetNode()->Position() - point->Position()));
    // The bound is 0.45. At its spawn point the insect is about 0.54 from the nearer eating point,
    // so it passes only by having moved closer.
    EXPECT_LE(nearest, 0.25f * 1.8f);
}

TEST(BugTest, AnInsectWhoseEnemyVanishesWhileFeedingShrinksAwayAtOnce) {
    BugWorld world;
    world.PlayFloorMap();
    Enemy* meal = world.Standing("Meal", {0, 0, 12});
    Bug* bug = world.Spawn({0.5f, 0.3f, 12});
    world.Frames(2);
    bug->EatingMode();
    world.RunFor(0.5f);
    engine::Ref<Node> insect = bug->GetNode();
    const double vanished = world.Now();
    engine::DestroyImmediate(meal->GetNode());
    world.Frames(2);
    // Two frames after the enemy is gone the shrinking has already begun; it then takes about two
    // seconds to the end.
    EXPECT_LT(insect->LocalScale().x, 1.0f);
    const double gone = world.TimeWhen([&] { return !insect; }, 3.0f);
    ASSERT_GT(gone, 0.0);
    EXPECT_NEAR(gone - vanished, 2.0, 0.1);
}

TEST(BugTest, NeverLivesLongerThanNineSeconds) {
    BugWorld world;
    world.PlayFloorMap();
    world.Standing("Far", {0, 0, 25});
    engine::Ref<Node> insect = world.Spawn({0, 0.3f, 4})->GetNode();
    const double born = world.Now();
    world.RunFor(6.9f);
    ASSERT_TRUE(insect);
    // Still full size at 6.9 s and gone at 9, which leaves room for the same two-second shrink as
    // when its enemy vanishes.
    EXPECT_FLOAT_EQ(insect->LocalScale().x, 1.0f);
    const double gone = world.TimeWhen([&] { return !insect; }, 4.0f);
    ASSERT_GT(gone, 0.0);
    EXPECT_NEAR(gone - born, 9.0, 0.1);
}

}  // namespace
}  // namespace summons
