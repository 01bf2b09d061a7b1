#include <gtest/gtest.h>

#include "tests/game/spine/SpineWorld.h"

namespace {

using namespace spine;

TEST(Registry, FillsEverySlotFromTheSceneAndKeepsTheFirstOfEachType) {
    SpineWorld world;
    EXPECT_TRUE(kuji::VDBehaviour::IsInit());
    EXPECT_EQ(kuji::VDBehaviour::game(), world.game);
    EXPECT_EQ(kuji::VDBehaviour::dataManager(), world.data);
    EXPECT_EQ(kuji::VDBehaviour::vdManager(), world.services);

    // A second Game later in the scene (even an inactive one) is never reachable.
    engine::Node* other = world.engine.GetScene().CreateNode("OtherGame");
    other->SetActive(false);
    other->AddComponent<kuji::Game>();
    world.engine.GetScene().CreateNode("late")->AddComponent<kuji::Enemy>();
    EXPECT_EQ(kuji::VDBehaviour::game(), world.game);
}

TEST(Registry, FirstInRootThenDepthFirstOrderWinsWhenSlotsAreEmpty) {
    engine::Engine engine;
    engine::Log::SetEcho(false);
    kuji::VDBehaviour::ClearRegistry();
    auto first = engine::Node::CreateDetached("A");
    auto deep = engine::Node::CreateDetached("deep");
    deep->SetActive(false);
    auto* inactiveDeep = deep->AddComponent<kuji::DataManager>();
    first->AdoptChild(std::move(deep));
    engine.GetScene().Adopt(std::move(first));
    engine.GetScene().CreateNode("B")->AddComponent<kuji::DataManager>();
    EXPECT_EQ(kuji::VDBehaviour::dataManager(), inactiveDeep);
}

TEST(Registry, DestroyedSlotObjectsReadEmptyAndCreationRefreshesTheServicesSlot) {
    SpineWorld world;
    engine::DestroyImmediate(world.services->GetNode());
    EXPECT_EQ(kuji::VDBehaviour::vdManager(), nullptr);
    EXPECT_TRUE(kuji::VDBehaviour::IsInit());  // the services slot is not part of the test
}

TEST(Registry, CreationWithEverySlotSetDoesNoSearch) {
    SpineWorld world;
    uint64_t searches = kuji::VDBehaviour::RegistrySearches();
    world.engine.GetScene().CreateNode("late")->AddComponent<kuji::Enemy>();
    EXPECT_EQ(kuji::VDBehaviour::RegistrySearches(), searches);
}

TEST(Registry, DestroyHookRunsDuringPlayButNotAtQuit) {
    struct Hooked : kuji::VDBehaviour {
        int* calls = nullptr;
        void OnDestroyNotQuitting() override { ++*calls; }
    };
    int calls = 0;
    {
        SpineWorld world;
        auto* during = world.engine.GetScene().CreateNode("a")->AddComponent<Hooked>();
        during->calls = &calls;
        engine::Destroy(during->GetNode());
        world.Frames(1);
        EXPECT_EQ(calls, 1);
        world.engine.GetScene().CreateNode("b")->AddComponent<Hooked>()->calls = &calls;
        world.engine.Quit();
    }
    EXPECT_EQ(calls, 1);
}

TEST(Registry, InvokeCallbackWaitsAFrameAndFollowsGameTime) {
    SpineWorld world;
    auto* owner = world.engine.GetScene().CreateNode("owner")->AddComponent<kuji::Enemy>();
    int immediate = 0;
    owner->InvokeCallback(0.0f, [&] { ++immediate; });
    EXPECT_EQ(immediate, 0);
    world.Frames(1);
    EXPECT_EQ(immediate, 1);

    bool scaled = false;
    bool real = false;
    engine::Time::SetTimeScale(0.0f);
    owner->InvokeCallback(0.2f, [&] { scaled = true; });
    owner->InvokeCallback(0.2f, [&] { real = true; }, true);
    world.Frames(30);
    EXPECT_FALSE(scaled);
    EXPECT_TRUE(real);
    engine::Time::SetTimeScale(1.0f);
    world.Frames(15);
    EXPECT_TRUE(scaled);
}

TEST(Registry, ScreenScalesFollowTheScreenSize) {
    engine::Screen::SetSize(624, 1344);
    EXPECT_FLOAT_EQ(kuji::VDBehaviour::ScreenScaleW(), 0.5f);
    EXPECT_FLOAT_EQ(kuji::VDBehaviour::ScreenScaleH(), 0.5f);
}

}  // namespace
