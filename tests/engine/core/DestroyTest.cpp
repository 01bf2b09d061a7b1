/*
 * Covers the life of scene objects around destruction: requests are carried out at the end of a
 * frame or after a delay, and Ref handles turn null once their object is gone. Destroying a node
 * takes its children and components with it. Raw pointers must not be used after that, so the
 * tests look through Ref.
 */
#include <gtest/gtest.h>

#include "tests/engine/core/Recorder.h"

namespace {

using engine::Engine;
using engine::Node;
using engine::Ref;
using test::Recorder;
constexpr float kFrame = 1.0f / 60;

class DestroyTest : public ::testing::Test {
protected:
    Engine engine;
    engine::Scene& scene = engine.GetScene();
};

TEST_F(DestroyTest, ObjectStaysUsableUntilTheEndOfTheFrame) {
    Node* node = scene.CreateNode("n");
    Node* child = scene.CreateNode("c", node);
    auto* recorder = child->AddComponent<Recorder>();
    Ref<Node> nodeRef = node;
    Ref<Node> childRef = child;
    Ref<Recorder> recorderRef = recorder;
    engine::Destroy(node);
    EXPECT_TRUE(nodeRef);
    EXPECT_EQ(scene.RootCount(), 1u);
    engine.Step(kFrame);
    EXPECT_FALSE(nodeRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(recorderRef);
    EXPECT_EQ(recorderRef, nullptr);
    EXPECT_EQ(scene.RootCount(), 0u);
}

TEST_F(DestroyTest, DelayIsInGameTime) {
    Ref<Node> node = scene.CreateNode("n");
    engine::Destroy(node.Get(), 0.5f);
    // 0.45 s is short of the 0.5 s delay. The second spent at time scale 0 adds nothing, and the
    // last 0.1 s brings game time to 0.55 s.
    engine.RunFor(0.45f);
    EXPECT_TRUE(node);
    engine::Time::SetTimeScale(0.0f);
    engine.RunFor(1.0f);
    EXPECT_TRUE(node);
    // The time scale is static state, so it has to be set back to 1 for the tests that follow as
    // well.
    engine::Time::SetTimeScale(1.0f);
    engine.RunFor(0.1f);
    EXPECT_FALSE(node);
}

TEST_F(DestroyTest, DestroyingAComponentLeavesTheNode) {
    Node* node = scene.CreateNode("n");
    Ref<Recorder> recorder = node->AddComponent<Recorder>();
    engine::DestroyImmediate(recorder.Get());
    EXPECT_FALSE(recorder);
    EXPECT_EQ(node->ComponentCount(), 0u);
}

TEST_F(DestroyTest, SlotsAreReusedWithoutReviving) {
    Ref<Node> first = scene.CreateNode("first");
    engine::DestroyImmediate(first.Get());
    Node* second = scene.CreateNode("second");
    EXPECT_FALSE(first);  // same slot, new generation
    EXPECT_NE(first.Get(), second);
}

TEST_F(DestroyTest, DestroyNoticesMayDestroyMoreInTheSamePass) {
    struct Chain : engine::Script {
        Ref<Node> next;
        void OnDestroy() override {
            if (next) engine::Destroy(next.Get());
        }
    };
    Node* a = scene.CreateNode("a");
    // b is a root of its own, so only the notice from a can destroy it, and the single step below
    // must handle both.
    Ref<Node> b = scene.CreateNode("b");
    a->AddComponent<Chain>()->next = b;
    engine::Destroy(a);
    engine.Step(kFrame);
    EXPECT_FALSE(b);
}

TEST_F(DestroyTest, DestroyingTheSameObjectTwiceIsHarmless) {
    Node* a = scene.CreateNode("a");
    engine::Destroy(a);
    // The later, delayed request neither postpones the first nor stays pending after the object is
    // gone.
    engine::Destroy(a, 3.0f);
    engine.Step(kFrame);
    EXPECT_EQ(scene.RootCount(), 0u);
    EXPECT_EQ(scene.PendingDestructionCount(), 0u);
}

}  // namespace
