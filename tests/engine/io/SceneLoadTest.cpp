/*
 * Loads scene files from the test content into a running engine and checks which roots land in the
 * scene, which error texts are collected, and what the components saw of their references when
 * they were created. The probe components write a line to a journal at creation, so the journal
 * shows both the order of creation and the state of each reference at that moment. Errors and
 * journal lines are compared as whole ordered lists, so an extra, missing or reordered line fails
 * the test.
 */
#include <gtest/gtest.h>

#include "tests/engine/io/IoTestSupport.h"

namespace {

using engine::Node;
using iotest::Mover;
using iotest::Probe;
using iotest::ProbeJournal;
using iotest::Texts;
using Lines = std::vector<std::string>;

using SceneLoadTest = iotest::ResourcesFixture;

TEST_F(SceneLoadTest, RootsAreLinkedAcrossThenAdoptedInOrder) {
    engine::Scene& scene = engine.GetScene();
    std::vector<Node*> roots = resources.LoadScene("Scenes/Main", scene);
    EXPECT_TRUE(resources.Errors().empty());
    // The count is asserted because roots[0] to roots[2] are dereferenced below.
    ASSERT_EQ(roots.size(), 3u);
    EXPECT_EQ(scene.Roots(), roots);
    EXPECT_EQ(roots[0]->Name(), "Game");
    EXPECT_EQ(roots[2]->Name(), "Hero");

    // Every reference was in place before the first creation step, and every root in the scene:
    // the first root's creation step sees the later roots.
    EXPECT_EQ(ProbeJournal(), (Lines{"game: other=Spawn mover=goblin", "hero: other=Game mover=sword"}));
    auto* game = roots[0]->GetComponent<Probe>();
    EXPECT_EQ(game->other.Get(), scene.Find("World/Spawn"));
    EXPECT_EQ(game->mover.Get(), roots[2]->GetComponent<Mover>());
    // The prefab instance at the root keeps its own internal references.
    EXPECT_EQ(roots[2]->GetComponent<Mover>()->target.Get(), roots[2]->Find("Body/Head"));
    EXPECT_EQ(roots[2]->Position(), engine::Vec3(0, 0, 1));
    EXPECT_TRUE(roots[2]->GetComponent<Mover>()->Awoken());

    engine.Step(1.0f / 60);  // the loaded scene runs
    EXPECT_TRUE(roots[2]->GetComponent<Mover>()->Started());
}

TEST_F(SceneLoadTest, ABrokenRootIsLeftOutAndTheOthersLoad) {
    std::vector<Node*> roots = resources.LoadScene("Scenes/Broken", engine.GetScene());
    ASSERT_EQ(roots.size(), 2u);
    EXPECT_EQ(roots[0]->Name(), "Before");
    EXPECT_EQ(roots[1]->Name(), "After");
    // The dangling reference of root 0 is reported last, after the errors of roots 1 and 2,
    // because references are looked up once the roots have been read. Only the root with the
    // missing prefab is dropped; an unknown field or a dangling reference is reported and its node
    // still loads.
    EXPECT_EQ(
        Texts(resources.Errors()),
        (Lines{
            "content/Scenes/Broken.json: /camera: unknown field of a scene",
            "content/Scenes/Broken.json: /roots/1/prefab: no prefab at \"Units/Ghost\"",
            "content/Scenes/Broken.json: /roots/2/components/0/speed: unknown field of Probe",
            "content/Scenes/Broken.json: /roots/0/components/0/other: no node at \"Ghost\" in this file"}));
    EXPECT_EQ(ProbeJournal(), (Lines{"before: other=none mover=none", "after: other=Before mover=none"}));
}

TEST_F(SceneLoadTest, UnreadableScenesPlaceNothing) {
    struct Case {
        const char* path;
        const char* error;
    } cases[] = {
        {"Scenes/Malformed",
         "content/Scenes/Malformed.json: invalid JSON at line 2, column 1: syntax error while "
         "parsing value - unexpected end of input; expected '[', '{', or a literal"},
        {"Scenes/Missing", "content/Scenes/Missing.json: no such scene file"},
        {"Units/Goblin",
         "content/Units/Goblin.json: expected a scene ({\"roots\": [node, ...]}), got an object"},
        {"../Scenes/Main", "content: resource path \"../Scenes/Main\": \"..\" leaves content/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_TRUE(resources.LoadScene(c.path, engine.GetScene()).empty());
        // Each load has to start with an empty error list: if errors carried over, the second case
        // would find two lines.
        EXPECT_EQ(Texts(resources.Errors()), (Lines{c.error}));
    }
    EXPECT_EQ(engine.GetScene().RootCount(), 0u);
}

TEST_F(SceneLoadTest, TheEngineModuleLoadsIntoItsOwnScene) {
    auto& module = engine.GetSystem<engine::Resources>();
    module.SetRoot(iotest::FixtureRoot());
    EXPECT_EQ(module.LoadScene("Scenes/Main").size(), 3u);
    EXPECT_EQ(engine.GetScene().RootCount(), 3u);
}

}  // namespace
