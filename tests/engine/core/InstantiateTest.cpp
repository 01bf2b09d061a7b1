/*
 * Copies nodes with Scene::Instantiate and checks what the copy holds, where it stands and when
 * its scripts are called. A test builds its template in the scene or detached from it, makes the
 * copy, then reads the copy's Recorder or the shared journal. Taking the journal also empties it,
 * so a test drops the calls of its own setup first and then reads just those caused by the step
 * under test.
 */
#include <gtest/gtest.h>

#include "tests/engine/core/Recorder.h"

namespace {

using engine::Engine;
using engine::Node;
using test::Recorder;
using test::TheJournal;
using Calls = std::vector<std::string>;

class InstantiateTest : public ::testing::Test {
protected:
    // The journal outlives a test: the previous engine's teardown may have written to it after the
    // last Take.
    void SetUp() override { TheJournal().Take(); }
    Engine engine;
    // Must stay below engine, since members are initialised in the order they are declared.
    engine::Scene& scene = engine.GetScene();
};

// template: root{Recorder(target=body, partner=body's recorder)} / body{Recorder(target=outside)}
TEST_F(InstantiateTest, InternalReferencesPointIntoTheCopyExternalOnesStay) {
    Node* outside = scene.CreateNode("outside");
    Node* original = scene.CreateNode("original");
    Node* body = scene.CreateNode("body", original);
    auto* top = original->AddComponent<Recorder>();
    auto* inner = body->AddComponent<Recorder>();
    top->label = "top";
    top->target = body;
    top->partner = inner;
    // Both numbers are non-zero, so a field that was not copied shows up as 0.
    top->count = 3;
    top->notSerialised = 9;
    inner->label = "inner";
    inner->target = outside;
    TheJournal().Take();

    Node* copy = scene.Instantiate(*original);
    auto* copyTop = copy->GetComponent<Recorder>();
    Node* copyBody = copy->Find("body");
    ASSERT_NE(copyBody, nullptr);
    auto* copyInner = copyBody->GetComponent<Recorder>();
    EXPECT_EQ(copyTop->target.Get(), copyBody);
    EXPECT_EQ(copyTop->partner.Get(), copyInner);
    EXPECT_EQ(copyInner->target.Get(), outside);
    EXPECT_EQ(copyTop->count, 3);
    EXPECT_EQ(copyTop->notSerialised, 0);  // only serialised fields are copied
    // The label is in place before Awake runs, or the journal below would show the default "r".
    EXPECT_EQ(copyTop->label, "top");
    // Creation steps ran during the call, top first.
    EXPECT_EQ(TheJournal().Take(), (Calls{"top.Awake", "top.OnEnable", "inner.Awake", "inner.OnEnable"}));
}

TEST_F(InstantiateTest, TemplatesAreNeverUpdatedAndCopiesGetWorldPose) {
    auto prefab = Node::CreateDetached("prefab");
    prefab->AddComponent<Recorder>()->label = "p";
    prefab->SetLocalPosition({1, 1, 1});
    engine.Step(1.0f / 60);
    EXPECT_TRUE(TheJournal().Take().empty());

    Node* parent = scene.CreateNode("parent");
    parent->SetPosition({10, 0, 0});
    // The given pose is in world space and replaces the template's (1, 1, 1): world x 5 under a
    // parent at 10 gives local x -5.
    Node* placed = scene.Instantiate(*prefab, {5, 0, 0}, engine::math::Euler(0, 90, 0), parent);
    EXPECT_EQ(placed->Parent(), parent);
    EXPECT_NEAR(placed->Position().x, 5.0f, 1e-5f);
    EXPECT_NEAR(placed->LocalPosition().x, -5.0f, 1e-5f);
    EXPECT_NEAR(placed->EulerAngles().y, 90.0f, 1e-3f);

    // Local x 1 under the parent at 10 gives world x 11.
    Node* local = scene.Instantiate(*prefab, parent);  // without a pose the local values carry over
    EXPECT_NEAR(local->Position().x, 11.0f, 1e-5f);
}

TEST_F(InstantiateTest, InactiveTemplateGivesAnInactiveCopyThatWakesOnActivation) {
    auto prefab = Node::CreateDetached("prefab");
    prefab->SetActive(false);
    prefab->AddComponent<Recorder>()->label = "p";
    Node* copy = scene.Instantiate(*prefab);
    EXPECT_FALSE(copy->ActiveSelf());
    EXPECT_TRUE(TheJournal().Take().empty());
    // Awake was put off, not lost: the first activation runs it, then OnEnable.
    copy->SetActive(true);
    EXPECT_EQ(TheJournal().Take(), (Calls{"p.Awake", "p.OnEnable"}));
}

TEST_F(InstantiateTest, DisabledComponentStaysDisabledInTheCopy) {
    Node* original = scene.CreateNode("o");
    auto* recorder = original->AddComponent<Recorder>();
    recorder->SetEnabled(false);
    Node* copy = scene.Instantiate(*original);
    EXPECT_FALSE(copy->GetComponent<Recorder>()->Enabled());
}

}  // namespace
