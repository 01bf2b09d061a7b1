// Coin bursts: thrown when their object shows, each coin credited on arrival at the ninja.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/audio/Haptics.h"
#include "game/menus/CoinDisplay.h"
#include "tests/game/enemies/PropWorld.h"

namespace props {
namespace {

// The generator sits on a hidden holder node, and a test throws a burst by activating Holder().
// Building it already runs a frame, calls NewEffects with its result ignored and clears the
// haptics, so the sounds and impacts a test reads belong to its own burst.
struct Burst {
    PropWorld world;
    kuji::CoinGenerator* generator = nullptr;

    explicit Burst(int coins, Vec3 range = {100, 200, 100}) {
        Node* holder = world.engine.GetScene().CreateNode("Coins");
        holder->SetPosition({1, 1, 6});
        // Hidden before the component is added, so no burst can start while nbCoins, range and
        // coin are still being filled in.
        holder->SetActive(false);
        generator = holder->AddComponent<kuji::CoinGenerator>();
        generator->nbCoins = coins;
        generator->range = range;
        generator->coin = world.CoinTemplate();
        world.Frames(1);
        world.NewEffects();
        world.haptics.Clear();
    }
    Node* Holder() const { return generator->GetNode(); }
};

TEST(CoinGenerator, FiveCoinsPopUpAndEachCountsOnArrivalBetweenTwoAndAHalfAndThreeSeconds) {
    Burst burst(5);
    PropWorld& world = burst.world;
    const int before = world.Counter();
    const double shown = world.Now();
    burst.Holder()->SetActive(true);

    // No frame has run since the activation, so the coins must be thrown within SetActive itself.
    std::vector<Node*> coins = world.TrashNamed("Coin");
    ASSERT_EQ(coins.size(), 5u);
    for (Node* coin : coins) {
        EXPECT_TRUE(coin->ActiveSelf());
        EXPECT_NEAR(glm::distance(coin->Position(), Vec3{1, 1, 6}), 0.0f, 1e-4f);
        EXPECT_NEAR(engine::math::EulerAngles(coin->Rotation()).x, 90.0f, 0.01f);
    }
    world.Frames(2);  // the forces act over the first step: 100 to 200 up on a unit mass
    for (Node* coin : coins) {
        Vec3 v = coin->GetComponent<engine::Rigidbody>()->Velocity();
        // A force of 100 over a 0.02 s step gives a unit mass 2 units per second, and 200 gives 4.
        // The 0.3 leaves room for the pull of gravity.
        EXPECT_GE(v.y, 100 * 0.02f - 0.3f);
        EXPECT_LE(v.y, 200 * 0.02f);
        EXPECT_LE(std::abs(v.x), 100 * 0.02f + 1e-3f);
        EXPECT_LE(std::abs(v.z), 100 * 0.02f + 1e-3f);
    }

    // Refs turn false once their node is destroyed, which is how an arrival is seen below. The raw
    // pointers in coins must not be used from here on.
    std::vector<engine::Ref<Node>> flying(coins.begin(), coins.end());
    std::vector<bool> arrived(flying.size(), false);
    std::vector<double> arrivals;
    int sparkles = 0;
    while (world.Now() - shown < 3.2) {
        world.Frames(1);
        for (size_t i = 0; i < flying.size(); ++i)
            if (!arrived[i] && !flying[i]) {
                arrived[i] = true;
                arrivals.push_back(world.Now() - shown);
                EXPECT_EQ(world.Counter(), before + static_cast<int>(arrivals.size()));  // one coin each
            }
        // Keeps the peak number present in one frame, so the later check for 5 needs all five
        // effects to exist together at some point.
        sparkles = std::max(sparkles, static_cast<int>(world.TrashNamed("CoinEffect").size()));
    }
    ASSERT_EQ(arrivals.size(), 5u);
    for (double t : arrivals) {
        EXPECT_GE(t, 2.5 - kFrame);
        EXPECT_LE(t, 3.0 + 2 * kFrame);
    }
    EXPECT_EQ(world.Counter(), before + 5);
    EXPECT_EQ(sparkles, 5);
    std::vector<flow::PlayedEffect> sounds = world.EffectsStartingWith("Coin");
    EXPECT_GE(sounds.size(), 1u);  // the cue's channel takes one coin per 0.03 s
    // Comparing with the size of the whole list means that no impact of another kind was recorded.
    EXPECT_EQ(world.haptics.Count(engine::ImpactKind::Light), world.haptics.impacts.size());
    EXPECT_GE(world.haptics.impacts.size(), 1u);
}

TEST(CoinGenerator, EachCoinJumpsToWhereTheNinjaStandsWhenItsFlightStarts) {
    Burst burst(1, {0, 0, 0});
    PropWorld& world = burst.world;
    burst.Holder()->SetActive(true);
    engine::Ref<Node> coin = world.TrashNamed("Coin").front();
    // The move at 0.5 s comes well before 2.5 s, the earliest arrival in the test above.
    world.RunFor(0.5f);
    Node* ninja = world.CharacterNode();
    ninja->SetPosition({-3, 0.5f, 2});  // the ninja moved before the flight began
    double landed = world.TimeWhen([&] { return !coin; }, 4.0f);
    ASSERT_GT(landed, 0.0);
    EXPECT_EQ(world.Counter(), 1);
}

TEST(CoinGenerator, ThrowsAgainEachTimeItShowsAndNothingWithoutCoins) {
    {
        Burst burst(2);
        PropWorld& world = burst.world;
        burst.Holder()->SetActive(true);
        burst.Holder()->SetActive(false);
        burst.Holder()->SetActive(true);
        // Two bursts of 2 coins make 4. Hiding the holder in between leaves the first two coins in
        // the trash.
        EXPECT_EQ(world.TrashNamed("Coin").size(), 4u);
    }
    // One world at a time: the game's services are process-wide.
    Burst empty(0);
    empty.Holder()->SetActive(true);
    EXPECT_TRUE(empty.world.TrashNamed("Coin").empty());
}

// The burst of a broken enemy or crate is removed with it; its coins still arrive.
TEST(CoinGenerator, CoinsArriveEvenWhenTheGeneratorIsGoneFirst) {
    Burst burst(3);
    PropWorld& world = burst.world;
    burst.Holder()->SetActive(true);
    world.RunFor(0.5f);
    engine::DestroyImmediate(burst.Holder());
    // Together with the 0.5 s above this reaches 3.5 s, past the latest arrival at about 3 s.
    world.RunFor(3.0f);
    EXPECT_EQ(world.Counter(), 3);
    EXPECT_TRUE(world.TrashNamed("Coin").empty());
}

}  // namespace
}  // namespace props
