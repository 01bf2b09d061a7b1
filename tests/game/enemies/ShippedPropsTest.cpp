// The shipped props in the shipped scene, hit by the shipped fire ball.
#include <gtest/gtest.h>

#include "engine/audio/AudioLibrary.h"
#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/io/Resources.h"
#include "engine/math/Random.h"
#include "engine/ui/Screen.h"
#include "game/enemies/Btn.h"
#include "game/enemies/CoinGenerator.h"
#include "game/enemies/DestructibleObjet.h"
#include "game/enemies/Spike.h"
#include "game/enemies/TNT.h"
#include "game/flow/Game.h"
#include "game/flow/Map.h"
#include "game/menus/CoinDisplay.h"
#include "game/menus/MenuGame.h"
#include "game/player/Character.h"
#include "game/player/Player.h"
#include "game/services/AdsManager.h"
#include "tests/game/ShippedScene.h"

namespace {

using engine::Node;
using engine::Vec3;

// Fixture that runs the whole shipped scene instead of a world built in code. `character` points
// into that scene and is good only while `engine` lives.
class ShippedProps : public ::testing::Test {
protected:
    void SetUp() override {
        testkit::LoadShippedScene(engine, 5);
        auto& resources = engine.GetSystem<engine::Resources>();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use
        // `character` without checking it.
        ASSERT_TRUE(resources.Errors().empty()) << resources.Errors().front().ToString();
        engine.RunFor(0.5f);  // Home: the character is built
        character = kuji::VDBehaviour::player()->GetCharacter();
        ASSERT_NE(character, nullptr);
        // Emptied here so that NoErrors judges only what is logged after the set-up.
        engine::Log::Clear();
    }

    // A shipped prop template placed in front of the ninja.
    Node* Place(const std::string& name, const Vec3& position) {
        // The loaded node serves as the template; the tests hit the instance made from it.
        auto* original = engine.GetSystem<engine::Resources>().Load<Node>("Props/" + name);
        EXPECT_NE(original, nullptr) << name;
        if (!original) return nullptr;
        return engine::Instantiate(*original, position, engine::Quat{1, 0, 0, 0});
    }
    void FireBall() {
        // A fatal assertion leaves only this helper: if the call fails, the test is marked as
        // failed but carries on to its next line.
        ASSERT_TRUE(character->CallOperation("ShootFireBall"));
    }
    int Counter() const { return kuji::VDBehaviour::game()->menuGame->coinDisplay->_nbCoins; }
    void NoErrors() {
        for (const auto& line : engine::Log::Lines())
            EXPECT_NE(line.level, engine::Log::Level::Error) << line.text;
    }

    engine::Engine engine;
    kuji::Character* character = nullptr;
};

TEST_F(ShippedProps, AFireBallBreaksACoinCrateAndAllItsCoinsReachTheCounter) {
    Node* crate = Place("CoinCrate", {0, 0, 6});
    ASSERT_NE(crate, nullptr);
    auto* coins = crate->GetComponentInChildren<kuji::CoinGenerator>(true);
    ASSERT_NE(coins, nullptr);
    ASSERT_GT(coins->nbCoins, 0);
    // Copied now, because the crate and its generator are expected to be gone when the counter is
    // compared.
    const int inside = coins->nbCoins;
    // Only the crate pays here: the level's enemies, straight ahead, are taken away.
    kuji::VDBehaviour::game()->map->GetNode()->SetActive(false);
    engine::Ref<Node> held = crate;
    auto* prop = crate->GetComponent<kuji::DestructibleObjet>();
    engine.RunFor(0.1f);
    // Read just before the shot, so the check measures the gain alone: a counter at 10 and a crate
    // of 5 must give exactly 15, neither a lost coin nor one counted twice.
    const int before = Counter();
    FireBall();
    ASSERT_TRUE(engine.RunUntil([&] { return prop->broken; }, 2.0f));
    // Leaves time for the coins to reach the counter and for the broken crate to be removed.
    engine.RunFor(3.5f);
    EXPECT_EQ(Counter(), before + inside);
    EXPECT_FALSE(held);
    NoErrors();
}

TEST_F(ShippedProps, AFireBallLeavesAnIronCrateButAChargeSetOffNextToItBreaksIt) {
    Node* iron = Place("IronCrate", {0, 0, 6});
    auto* ironProp = iron->GetComponent<kuji::DestructibleObjet>();
    engine.RunFor(0.1f);
    FireBall();
    // Nothing can be polled for when no break is expected, so the test waits 1.5 s, long enough
    // for the ball to have reached the crate, before it looks.
    engine.RunFor(1.5f);
    EXPECT_FALSE(ironProp->broken);

    // Moves the iron crate 2.2 units out of the line of fire. The charge takes its place at x = 0,
    // so the second ball meets the charge and only the blast is left to break the iron.
    iron->SetPosition({2.2f, 0, 6});
    Node* charge = Place("TNT", {0, 0, 6});
    auto* tnt = charge->GetComponent<kuji::TNT>();
    engine::Ref<Node> held = charge;
    engine.RunFor(0.1f);
    FireBall();
    ASSERT_TRUE(engine.RunUntil([&] { return tnt->boom; }, 2.0f));
    ASSERT_TRUE(engine.RunUntil([&] { return ironProp->broken; }, 0.3f)) << "the blast did not reach it";
    // A charge is removed half a second after it goes off, so 0.6 s is enough even if the iron
    // crate broke at once.
    engine.RunFor(0.6f);
    EXPECT_FALSE(held);
    NoErrors();
}

TEST_F(ShippedProps, AFireBallOverAFloorButtonSpringsItsSpikeTrap) {
    Node* trap = Place("SpikeButton", {0, 0, 8});
    ASSERT_NE(trap, nullptr);
    auto* button = trap->GetComponentInChildren<kuji::Btn>();
    auto* spikes = trap->GetComponentInChildren<kuji::Spike>();
    // With an empty list the loop at the end would check nothing and the test would pass.
    ASSERT_FALSE(spikes->_spikes.empty());
    engine.RunFor(0.1f);
    FireBall();
    ASSERT_TRUE(engine.RunUntil([&] { return button->activated; }, 2.0f));
    // Time for the spikes to finish their move; the loop then wants them at their end height to
    // within a thousandth of a unit.
    engine.RunFor(0.3f);
    for (const auto& spike : spikes->_spikes) EXPECT_NEAR(spike->LocalPosition().y, -1.25f, 1e-3f);
    NoErrors();
}

}  // namespace
