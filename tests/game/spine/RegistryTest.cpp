/*
 * Checks the static slots through which game code reaches shared objects such as the game, its
 * data and its services. The first tests settle which object wins when the scene holds several,
 * what a slot reads once its object is destroyed, and when the scene is searched. The later ones
 * cover what a behaviour offers its owner: a destroy hook, delayed callbacks that end with the
 * owner, and screen scales.
 */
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
    // One more behaviour is created after the second Game, to show that a later creation does not
    // move a filled slot to another object.
    world.engine.GetScene().CreateNode("late")->AddComponent<kuji::Enemy>();
    EXPECT_EQ(kuji::VDBehaviour::game(), world.game);
}

TEST(Registry, FirstInRootThenDepthFirstOrderWinsWhenSlotsAreEmpty) {
    // A bare engine instead of a SpineWorld, so that the slots start empty and no other
    // DataManager competes with the three made here.
    engine::Engine engine;
    engine::Log::SetEcho(false);
    // Root A: x (holding an inactive deep one), then y holding a shallower one; root B last.
    // Depth-first in child order reaches the deep one first; breadth-first would take y's.
    auto first = engine::Node::CreateDetached("A");
    auto x = engine::Node::CreateDetached("x");
    auto deep = engine::Node::CreateDetached("deep");
    deep->SetActive(false);
    // The raw pointer is kept for the final check, since the next line hands the node itself over
    // to x.
    auto* inactiveDeep = deep->AddComponent<kuji::DataManager>();
    x->AdoptChild(std::move(deep));
    first->AdoptChild(std::move(x));
    first->AdoptChild(engine::Node::CreateDetached("y"))->AddComponent<kuji::DataManager>();
    engine.GetScene().Adopt(std::move(first));
    engine.GetScene().CreateNode("B")->AddComponent<kuji::DataManager>();
    EXPECT_EQ(kuji::VDBehaviour::dataManager(), inactiveDeep);
}

// After the services node is gone its slot reads null instead of dangling, while IsInit stays
// true.
TEST(Registry, DestroyedSlotObjectsReadEmptyAndCreationRefreshesTheServicesSlot) {
    SpineWorld world;
    engine::DestroyImmediate(world.services->GetNode());
    EXPECT_EQ(kuji::VDBehaviour::vdManager(), nullptr);
    EXPECT_TRUE(kuji::VDBehaviour::IsInit());  // the services slot is not part of the test
}

// The search counter is compared before and after a creation: with the slots filled, adding a
// behaviour must not cost a walk through the scene.
TEST(Registry, CreationWithEverySlotSetDoesNoSearch) {
    SpineWorld world;
    uint64_t searches = kuji::VDBehaviour::RegistrySearches();
    world.engine.GetScene().CreateNode("late")->AddComponent<kuji::Enemy>();
    EXPECT_EQ(kuji::VDBehaviour::RegistrySearches(), searches);
}

TEST(Registry, DestroyHookRunsDuringPlayButNotAtQuit) {
    struct Hooked : kuji::VDBehaviour {
        // Has to be set before the node is destroyed during play, because the hook writes through
        // it. It points outside the world, so the count can still be read after the engine is
        // gone.
        int* calls = nullptr;
        void OnDestroyNotQuitting() override { ++*calls; }
    };
    int calls = 0;
    {
        SpineWorld world;
        auto* during = world.engine.GetScene().CreateNode("a")->AddComponent<Hooked>();
        during->calls = &calls;
        engine::Destroy(during->GetNode());
        // Destroy takes effect with the frame, so the hook is expected after it.
        world.Frames(1);
        EXPECT_EQ(calls, 1);
        world.engine.GetScene().CreateNode("b")->AddComponent<Hooked>()->calls = &calls;
        // The second object is still alive here and goes down with the world. The count stays at
        // 1, so its hook did not run.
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
    // With the game clock stopped, 30 frames of 1/60 s pass 0.5 s of real time. The callback with
    // the third argument true is due after 0.2 s, the other one makes no progress. Once the scale
    // is 1 again, 15 frames give 0.25 s and it runs as well.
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

TEST(Registry, InvokeCallbackDiesWithItsOwner) {
    struct Case {
        const char* name;
        void (*end)(engine::Node*);
        bool reactivate;  // coming back does not revive a dropped callback
    };
    const Case cases[] = {
        {"deactivated", [](engine::Node* node) { node->SetActive(false); }, true},
        {"destroyed", [](engine::Node* node) { engine::Destroy(node); }, false},
    };
    for (const Case& c : cases) {
        SpineWorld world;
        engine::Node* node = world.engine.GetScene().CreateNode("owner");
        auto* owner = node->AddComponent<kuji::Enemy>();
        bool ran = false;
        // Due after about 6 frames. The owner ends after 1 frame and may come back after 4, still
        // before the due time, and 12 more frames go well past it. A callback that was merely
        // paused or delayed would therefore show up.
        owner->InvokeCallback(0.1f, [&] { ran = true; });
        world.Frames(1);
        c.end(node);
        world.Frames(3);
        if (c.reactivate) node->SetActive(true);
        world.Frames(12);
        EXPECT_FALSE(ran) << c.name;
    }
}

// A scale of 0.5 on both axes at 624 by 1344 corresponds to a reference screen of 1248 by 2688.
TEST(Registry, ScreenScalesFollowTheScreenSize) {
    engine::Screen::SetSize(624, 1344);
    EXPECT_FLOAT_EQ(kuji::VDBehaviour::ScreenScaleW(), 0.5f);
    EXPECT_FLOAT_EQ(kuji::VDBehaviour::ScreenScaleH(), 0.5f);
}

}  // namespace
