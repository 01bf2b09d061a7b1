// Crates and barrels that turn out, at level start, to be full of coins.
#include <gtest/gtest.h>

#include "game/enemies/Barrel.h"
#include "game/enemies/Box.h"
#include "game/flow/Experiments.h"
#include "tests/game/enemies/PropWorld.h"

namespace props {
namespace {

// Starts hundreds of crates or barrels at once and tallies how many were replaced by a coin or ki
// variant. Draw builds each prop with its hidden variants as children, runs one frame so that the
// props choose, then checks that every swap left the stage in order. The tests compare the tallies
// with the expected odds.
struct Counts {
    int coin = 0, ki = 0, plain = 0;
};

// `count` crates (or barrels) with their variants inside, started together.
template <class Prop>
Counts Draw(PropWorld& world, int count) {
    std::vector<Node*> plains, coins, kis;
    for (int i = 0; i < count; ++i) {
        Node* plain = world.engine.GetScene().CreateNode("Plain", world.stage);
        auto* prop = plain->AddComponent<Prop>();
        Node* coin = world.engine.GetScene().CreateNode("CoinVariant", plain);
        coin->SetActive(false);
        coins.push_back(coin);
        plains.push_back(plain);
        // Barrels have no ki variant, so kis stays empty for them and the tally below must test
        // for that before indexing.
        if constexpr (std::is_same_v<Prop, kuji::Box>) {
            Node* ki = world.engine.GetScene().CreateNode("KiVariant", plain);
            ki->SetActive(false);
            kis.push_back(ki);
            prop->coinBox = coin;
            prop->kiBox = ki;
        } else {
            prop->coinBarrel = coin;
        }
    }
    world.Frames(1);
    Counts counts;
    for (int i = 0; i < count; ++i) {
        const bool coin = coins[i]->ActiveInHierarchy();
        const bool ki = !kis.empty() && kis[i]->ActiveSelf();
        if (coin || ki) {
            // The variant stands in the plain one's place; the plain one is off and off the stage.
            EXPECT_EQ((coin ? coins[i] : kis[i])->Parent(), world.stage);
            EXPECT_FALSE(plains[i]->ActiveSelf());
            // The swapped-out prop is parked in the trash, still alive, so reading it here is
            // valid.
            EXPECT_EQ(plains[i]->Parent(), world.trash);
        } else {
            EXPECT_TRUE(plains[i]->ActiveInHierarchy());
        }
        counts.coin += coin;
        counts.ki += ki;
        // A prop showing both variants would be counted under coin and ki but not twice taken from
        // plain, so the tests' sums would expose it.
        counts.plain += !coin && !ki;
    }
    return counts;
}

TEST(PropVariants, AboutOneCrateInFourHoldsCoinsAndNoneHoldsKiWithTheExperimentOff) {
    PropWorld world;
    Counts counts = Draw<kuji::Box>(world, 400);
    // 400 draws at one in four average 100 with a standard deviation of about 9, so 30 leaves wide
    // room for chance.
    EXPECT_NEAR(counts.coin, 100, 30);
    EXPECT_EQ(counts.ki, 0);
    EXPECT_EQ(counts.plain, 400 - counts.coin);
}

TEST(PropVariants, WithTheUltimateExperimentOnAboutOneCrateInFourHoldsKi) {
    PropWorld world;
    // The experiment must be on before Draw runs its frame, because the props choose their variant
    // as they start.
    kuji::Experiments::SetOn(kuji::Experiments::ULTIMATE);
    Counts counts = Draw<kuji::Box>(world, 400);
    EXPECT_NEAR(counts.coin, 100, 30);
    EXPECT_NEAR(counts.ki, 100, 30);
    EXPECT_EQ(counts.plain, 400 - counts.coin - counts.ki);
}

TEST(PropVariants, AboutOneBarrelInFourHoldsCoins) {
    PropWorld world;
    Counts counts = Draw<kuji::Barrel>(world, 400);
    EXPECT_NEAR(counts.coin, 100, 30);
    EXPECT_EQ(counts.plain, 400 - counts.coin);
}

TEST(PropVariants, ACrateWithoutAVariantStaysPlain) {
    PropWorld world;
    std::vector<Node*> plains;
    // With 40 crates at one in four, the odds that none draws coins are about 1 in 100,000, so the
    // case without a variant is practically sure to be reached.
    for (int i = 0; i < 40; ++i) {
        plains.push_back(world.engine.GetScene().CreateNode("Plain", world.stage));
        plains.back()->AddComponent<kuji::Box>();
    }
    world.Frames(1);
    for (Node* plain : plains) EXPECT_TRUE(plain->ActiveSelf());
}

}  // namespace
}  // namespace props
