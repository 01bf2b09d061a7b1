// The bomber: its wait, its throw and rest cycle, and what a charge does when its arc ends.
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/enemies/Bomber.h"
#include "game/enemies/TNT.h"
#include "tests/game/enemies/EnemyWorld.h"

namespace {

using enemies::EnemyWorld;
using enemies::Node;
using enemies::Vec3;
using kuji::Bomber;
using kuji::Game;
using kuji::TNT;

class BomberWorld : public EnemyWorld {
public:
    BomberWorld() { PlayFloorMap(); }

    // A standing enemy with a bomber and a charge in its hand, on the running stage, awake.
    Bomber* SpawnBomber(float delay, float fireRate) {
        auto root = MakeEnemy("Bomber", {0, 0, 8}, {.navigation = false});
        auto* bomber = root->AddComponent<Bomber>();
        bomber->delay = delay;
        bomber->fireRate = fireRate;
        Node* hand = root->AdoptChild(Node::CreateDetached("Charge"));
        hand->SetLocalPosition({0.4f, 1.4f, 0});
        hand->AddComponent<TNT>();
        auto* body = hand->AddComponent<engine::Rigidbody>();
        body->SetKinematic(true);
        auto* box = hand->AddComponent<engine::BoxCollider>();
        box->SetTrigger(true);
        box->SetSize(Vec3{0.5f});
        bomber->_pfToThrow = hand;
        Node* placed = engine.GetScene().Adopt(std::move(root), game->map->runningStep->GetNode());
        Frames(1);
        placed->GetComponent<kuji::Enemy>()->ActivateEnemy(0.0f);
        return placed->GetComponent<Bomber>();
    }

    // The charges in flight.
    std::vector<TNT*> Thrown() const { return trash->GetComponentsInChildren<TNT>(true); }
};

// The first throw follows the wait at once; the next comes fireRate after the 2 s rest that
// starts at the release.
TEST(Bomber, WaitsThenThrowsAndRestsBetweenThrows) {
    BomberWorld world;
    Bomber* bomber = world.SpawnBomber(1.0f, 1.5f);
    Node* hand = bomber->_pfToThrow.Get();
    EXPECT_EQ(hand->LocalScale(), Vec3{0.0f}) << "an empty hand";

    const double start = world.Now();
    const double firstThrow = world.TimeWhen([&] { return !bomber->CanThrow(); }, 3.0f);
    EXPECT_NEAR(firstThrow - start, 1.0, 0.05);
    world.RunFor(0.25f);
    EXPECT_NEAR(hand->LocalScale().x, 0.5f, 0.06f) << "the charge grows linearly over half a second";
    world.RunFor(0.3f);
    EXPECT_FLOAT_EQ(hand->LocalScale().x, 1.0f);

    bomber->LaunchToThrow();
    const double release = world.Now();
    EXPECT_EQ(hand->LocalScale(), Vec3{0.0f});
    ASSERT_EQ(world.Thrown().size(), 1u);

    const double rested = world.TimeWhen([&] { return bomber->CanThrow(); }, 3.0f);
    EXPECT_NEAR(rested - release, 2.0, 0.03);
    EXPECT_FLOAT_EQ(bomber->FireRateTimer(), 0.0f);
    const double secondThrow = world.TimeWhen([&] { return !bomber->CanThrow(); }, 3.0f);
    EXPECT_NEAR(secondThrow - release, 2.0 + 1.5, 0.06);
}

// Out of play, or while its enemy sleeps, the wait does not run down.
TEST(Bomber, CountsOnlyWhileItsEnemyIsAwakeDuringPlay) {
    BomberWorld world;
    Bomber* bomber = world.SpawnBomber(1.0f, 1.0f);
    bomber->GetComponent<kuji::Enemy>()->isActive = false;
    world.RunFor(2.0f);
    EXPECT_FALSE(bomber->IsStarted());
    EXPECT_FLOAT_EQ(bomber->delay, 1.0f);
    bomber->GetComponent<kuji::Enemy>()->isActive = true;
    world.RunFor(0.5f);
    EXPECT_NEAR(bomber->delay, 0.5f, 0.03f);
    EXPECT_TRUE(bomber->CanThrow());
}

struct LandingCase {
    const char* name;
    bool setOffInFlight;
    bool throwerDies;
    bool loses;
};
void PrintTo(const LandingCase& c, std::ostream* out) { *out << c.name; }

class BomberLanding : public ::testing::TestWithParam<LandingCase> {};

// With the default flight time the charge flies 5 s, growing its solid collider to 2 x 2 x 2, and
// then loses the level only if it has not gone off already and its thrower still lives.
TEST_P(BomberLanding, ALandingChargeLosesOnlyWhileItsThrowerLives) {
    const LandingCase& c = GetParam();
    BomberWorld world;
    Bomber* bomber = world.SpawnBomber(0.0f, 10.0f);
    world.RunFor(0.6f);
    bomber->LaunchToThrow();
    ASSERT_EQ(world.Thrown().size(), 1u);
    engine::Ref<TNT> charge = world.Thrown().front();
    auto* box = charge->GetComponent<engine::BoxCollider>();
    EXPECT_FALSE(box->IsTrigger());
    EXPECT_FALSE(charge->GetComponent<engine::Rigidbody>()->IsKinematic());

    world.RunFor(2.5f);
    EXPECT_GT(box->Size().x, 0.5f);
    EXPECT_LT(box->Size().x, 2.0f);
    if (c.setOffInFlight) charge->Explode();
    if (c.throwerDies) engine::Destroy(bomber->GetNode());
    world.RunFor(2.4f);
    EXPECT_EQ(world.game->state(), Game::States::Playing) << "still in flight";
    if (!c.setOffInFlight) {
        ASSERT_TRUE(charge);
        EXPECT_FALSE(charge->boom);
        EXPECT_NEAR(box->Size().x, 2.0f, 0.05f);
    }
    world.RunFor(0.2f);
    if (!c.setOffInFlight) {
        ASSERT_TRUE(charge);
        EXPECT_TRUE(charge->boom) << "it goes off where it lands";
        const Vec3 aim = world.CharacterNode()->Position() + Vec3{0, 1.5f, 2.0f};
        const Vec3 at = charge->GetNode()->Position();  // a solid body: it has dropped a little since
        EXPECT_NEAR(at.x, aim.x, 0.1f);
        EXPECT_NEAR(at.z, aim.z, 0.1f);
    }
    EXPECT_EQ(world.game->state() == Game::States::Lose, c.loses);
}

INSTANTIATE_TEST_SUITE_P(Bomber, BomberLanding,
                         ::testing::Values(LandingCase{"Lands", false, false, true},
                                           LandingCase{"SetOffInFlight", true, false, false},
                                           LandingCase{"ThrowerDead", false, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
