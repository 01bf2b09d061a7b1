// The census answers as a walk of the subtree would, after every kind of change to the tree,
// while it walks only when the structure changed.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/ComponentCensus.h"
#include "tests/engine/core/Recorder.h"

namespace {

using engine::Engine;
using engine::Node;
using test::Recorder;
constexpr float kFrame = 1.0f / 60;

// root ─ a ─ a1 (Recorder)
//      └ b (Recorder) ─ b1 (Recorder)
// outside (Recorder), a second root
struct Tree {
    // Members are initialised in the order they are declared, so the engine comes before its scene
    // and each parent before its children.
    Engine engine;
    engine::Scene& scene = engine.GetScene();
    Node* root = scene.CreateNode("root");
    Node* a = scene.CreateNode("a", root);
    Node* a1 = scene.CreateNode("a1", a);
    Node* b = scene.CreateNode("b", root);
    Node* b1 = scene.CreateNode("b1", b);
    Node* outside = scene.CreateNode("outside");
    Tree() {
        // Each label repeats the node's name, so results can be compared as lists of names. The
        // nodes root and a get no recorder.
        for (Node* node : {a1, b, b1, outside}) node->AddComponent<Recorder>()->label = node->Name();
    }
};

// Keeps the order of the list, so comparing labels also checks that the census returns components
// in walk order.
std::vector<std::string> Labels(const std::vector<Recorder*>& found) {
    std::vector<std::string> labels;
    for (const Recorder* recorder : found) labels.push_back(recorder->label);
    return labels;
}

struct Change {
    const char* name;
    // Takes the tree as an argument so that one list of changes can be run against a new tree each
    // time.
    std::function<void(Tree&)> apply;
};

TEST(ComponentCensus, AnswersAsAWalkAfterEveryChange) {
    // Destroy only takes effect at the end of a frame, so that case steps the engine before the
    // comparison, while DestroyImmediate needs no step.
    const std::vector<Change> changes = {
        {"nothing", [](Tree&) {}},
        {"component added", [](Tree& t) { t.a->AddComponent<Recorder>()->label = "a"; }},
        {"child added", [](Tree& t) { t.scene.CreateNode("b2", t.b)->AddComponent<Recorder>()->label = "b2"; }},
        {"node destroyed", [](Tree& t) { engine::Destroy(t.b); t.engine.Step(kFrame); }},
        {"component destroyed", [](Tree& t) { engine::DestroyImmediate(t.a1->GetComponent<Recorder>()); }},
        {"moved in", [](Tree& t) { t.outside->SetParent(t.a); }},
        {"moved out", [](Tree& t) { t.b1->SetParent(nullptr); }},
        {"siblings reordered", [](Tree& t) { t.b->SetAsFirstSibling(); }},
        {"middle node deactivated", [](Tree& t) { t.b->SetActive(false); }},
        {"leaf deactivated", [](Tree& t) { t.a1->SetActive(false); }},
        {"root deactivated", [](Tree& t) { t.root->SetActive(false); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        // A new tree for each change keeps the changes from adding up.
        Tree tree;
        engine::ComponentCensus<Recorder> census;
        // Asking before the change makes the census keep a list. Without this the queries below
        // would be its first walk, and a stale list would go unnoticed.
        ASSERT_EQ(Labels(census.All(*tree.root)), (std::vector<std::string>{"a1", "b", "b1"}));
        change.apply(tree);
        // With true the reference walk includes inactive nodes. After b is deactivated, All still
        // gives a1, b and b1 while Active gives only a1.
        EXPECT_EQ(Labels(census.All(*tree.root)), Labels(tree.root->GetComponentsInChildren<Recorder>(true)));
        EXPECT_EQ(Labels(census.Active(*tree.root)), Labels(tree.root->GetComponentsInChildren<Recorder>(false)));
    }
}

TEST(ComponentCensus, AnotherRootIsWalkedOnItsOwn) {
    Tree tree;
    engine::ComponentCensus<Recorder> census;
    EXPECT_EQ(Labels(census.All(*tree.root)).size(), 3u);
    // The list just kept belongs to root and must not be returned for b, even though b lies inside
    // that subtree. The root of a query counts as part of it.
    EXPECT_EQ(Labels(census.All(*tree.b)), (std::vector<std::string>{"b", "b1"}));
    EXPECT_EQ(Labels(census.All(*tree.outside)), (std::vector<std::string>{"outside"}));
}

// Moving and deactivating leave the structure standing, so the kept list serves: the active
// filter must follow activation on its own.
TEST(ComponentCensus, ActivationIsFollowedWithoutAWalk) {
    Tree tree;
    engine::ComponentCensus<Recorder> census;
    // The result is dropped; the call is there to have a list kept before anything changes.
    census.All(*tree.root);
    const uint64_t structure = tree.scene.StructureVersion();
    tree.a->SetLocalPosition({1.0f, 2.0f, 3.0f});
    tree.b->SetActive(false);
    tree.engine.Step(kFrame);
    // Holds the premise of the test: had the structure version moved, the right answers below
    // could come from a new walk.
    ASSERT_EQ(tree.scene.StructureVersion(), structure);
    // Switching off b hides b1 below it too, although b1 itself was not touched.
    EXPECT_EQ(Labels(census.Active(*tree.root)), (std::vector<std::string>{"a1"}));
    tree.b->SetActive(true);
    tree.a->SetActive(false);
    // Nothing was stepped since the two switches, so the filter must read the activation state at
    // the time of the query.
    EXPECT_EQ(Labels(census.Active(*tree.root)), (std::vector<std::string>{"b", "b1"}));
}

// Leftovers spawned elsewhere in the scene every frame must not make a census of the map walk again.
TEST(ComponentCensus, OnlyChangesBelowTheRootCount) {
    Tree tree;
    // This stamp covers only what hangs below root, while the scene's version counts structural
    // changes anywhere.
    const uint64_t before = tree.root->SubtreeStructure();
    const uint64_t scene = tree.scene.StructureVersion();
    tree.outside->AddComponent<Recorder>();
    tree.scene.CreateNode("leftover", tree.outside);
    engine::Destroy(tree.outside);
    // Carries out the destruction, so adding a component, creating a node and destroying one all
    // happen outside root.
    tree.engine.Step(kFrame);
    // Shows that the changes were counted at all, which gives the unchanged stamp of root its
    // meaning.
    EXPECT_GT(tree.scene.StructureVersion(), scene);
    EXPECT_EQ(tree.root->SubtreeStructure(), before);
    // Each change happens at b1, two levels down, and has to be passed up through b to root. When
    // b1 moves away, it is the parents it leaves that must notice.
    for (const Change& deep : std::vector<Change>{
             {"added deep", [](Tree& t) { t.scene.CreateNode("x", t.b1); }},
             {"moved away from deep", [](Tree& t) { t.b1->SetParent(t.outside); }},
             {"destroyed deep", [](Tree& t) { engine::Destroy(t.b1); t.engine.Step(kFrame); }},
         }) {
        SCOPED_TRACE(deep.name);
        Tree fresh;
        const uint64_t stamp = fresh.root->SubtreeStructure();
        deep.apply(fresh);
        EXPECT_GT(fresh.root->SubtreeStructure(), stamp);
    }
}

}  // namespace
