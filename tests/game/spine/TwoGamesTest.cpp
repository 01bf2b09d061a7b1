// Two games in one process: each engine has its own registry, services root and switches.
#include <gtest/gtest.h>

#include "game/flow/Experiments.h"
#include "tests/game/spine/SpineWorld.h"

namespace {

using namespace spine;
using engine::Engine;

// Changes switches in the second game only, runs both, then checks that each still sees its own
// values.
TEST(TwoGames, EachEngineHasItsOwnRegistryServicesAndSwitches) {
    SpineWorld first(3, AdsManager::ProviderMode::Ready);
    SpineWorld second(3, AdsManager::ProviderMode::None);
    {
        // Makes the second engine current for this block, so the static switches are written to it
        // and the first keeps its defaults.
        Engine::Scope scope(second.engine);
        kuji::Experiments::SetOn(kuji::Experiments::ULTIMATE);
        kuji::MenuChest::LVL_RATE = 4;
        NoInternetManager::SetOffline(true);
    }
    // Frames alternate between the engines for half a second each, giving state from one the
    // chance to show up in the other.
    for (int frame = 0; frame < 30; ++frame) {
        first.Frames(1);
        second.Frames(1);
    }

    struct Expected {
        SpineWorld* world;
        bool ultimate;
        int chestRate;
        bool reachable;
        bool rewardedVideo;
    };
    for (const Expected& e : {Expected{&first, false, 5, true, true}, Expected{&second, true, 4, false, false}}) {
        SCOPED_TRACE(e.world == &first ? "first" : "second");
        // The static lookups below answer for the current engine, so each pass must enter its own
        // world's scope. The chest rate, for example, reads 5 in the first and 4 in the second.
        Engine::Scope scope(e.world->engine);
        ASSERT_NE(e.world->services, nullptr);
        EXPECT_EQ(VDManager::instance.Get(), e.world->services) << "a second game's services root stays";
        EXPECT_EQ(kuji::VDBehaviour::game(), e.world->game);
        EXPECT_EQ(kuji::VDBehaviour::player(), e.world->rig);
        EXPECT_EQ(kuji::VDBehaviour::dataManager(), e.world->data);
        EXPECT_EQ(kuji::Experiments::IsOn(kuji::Experiments::ULTIMATE), e.ultimate);
        EXPECT_EQ(e.world->game->AbUltimatePower(), e.ultimate);
        EXPECT_EQ(*kuji::MenuChest::LVL_RATE, e.chestRate);
        EXPECT_EQ(NoInternetManager::IsReachable(), e.reachable);
        EXPECT_EQ(e.world->ads->IsRewardBasedVideo(), e.rewardedVideo);
    }
}

}  // namespace
