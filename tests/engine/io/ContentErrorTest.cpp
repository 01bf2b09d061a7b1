/*
 * Loads broken content files and checks that each mistake is reported by file, JSON path and
 * expectation, and that whatever can be kept is kept. A table lists the files with their messages,
 * and one parameterised test runs per entry. Two further tests load the whole table through one
 * loader to see that good prefabs are unharmed, and write very deep content to a temporary folder
 * to check the nesting limits. Messages are compared word for word, so changing a loader text
 * means changing the table.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "tests/engine/io/IoTestSupport.h"

namespace {

using engine::Node;
using iotest::Health;
using iotest::Mover;
using iotest::Texts;
using Lines = std::vector<std::string>;

struct BadFile {
    // This is what Load takes: Bad/Self stands for content/Bad/Self.json in the messages.
    const char* path;
    // A broken field or component leaves the asset usable, but malformed JSON, an unknown kind or
    // a prefab that cannot be resolved gives null. So MissingAsset loads while MissingPrefab does
    // not.
    bool loads;                                   // field-level problems keep the asset
    // Errors of a nested file come before those of the file that uses it, since the nested load
    // fails first: for CycleA, the line about CycleB leads.
    Lines errors;                                 // exactly these, in this order
    std::function<void(const Node&)> check = {};  // what still loaded
};

std::ostream& operator<<(std::ostream& out, const BadFile& file) {
    return out << file.path;
}

const std::vector<BadFile>& BadFiles() {
    static const std::vector<BadFile> files = {
        {"Bad/Malformed",
         false,
         {"content/Bad/Malformed.json: invalid JSON at line 4, column 28: syntax error while parsing object "
          "- "
          "unexpected string literal; expected '}'"}},
        {"Bad/WrongType",
         true,
         {"content/Bad/WrongType.json: /children/0/components/2/killRange: expected a number, got \"far\""},
         [](const Node& root) {
             auto* mover = root.Find("Guard")->GetComponent<Mover>();
             EXPECT_EQ(mover->killRange, 5.0f);  // the default stays
             EXPECT_EQ(mover->speed, 3.0f);
         }},
        {"Bad/UnknownType",
         true,
         {"content/Bad/UnknownType.json: /components/0/type: unknown component type \"Lazer\""},
         [](const Node& root) {
             // The unknown type at index 0 is skipped, and the Health further down the same array
             // still loads, so one component remains.
             EXPECT_EQ(root.ComponentCount(), 1u);
             EXPECT_EQ(root.GetComponent<Health>()->hp, 4);
         }},
        {"Bad/UnknownField",
         true,
         {"content/Bad/UnknownField.json: /components/0/sped: unknown field of Mover"},
         [](const Node& root) { EXPECT_EQ(root.GetComponent<Mover>()->speed, 6.0f); }},
        {"Bad/UnknownNodeField",
         true,
         {"content/Bad/UnknownNodeField.json: /colour: unknown field of a node"},
         [](const Node& root) { EXPECT_NE(root.Find("Leaf"), nullptr); }},
        {"Bad/MissingPrefab",
         false,
         {"content/Bad/MissingPrefab.json: /children/1/prefab: no prefab at \"Units/Ghost\""}},
        {"Bad/MissingAsset",
         true,
         {"content/Bad/MissingAsset.json: /components/0/spawn: no asset at \"Units/Ghost\""},
         [](const Node& root) {
             EXPECT_EQ(root.GetComponent<Mover>()->spawn.Get(), nullptr);
             EXPECT_EQ(root.GetComponent<Mover>()->speed, 2.0f);
         }},
        {"Bad/EscapingPrefab",
         false,
         {"content/Bad/EscapingPrefab.json: /prefab: resource path \"../outside/Secret\": \"..\" leaves "
          "content/"}},
        {"Bad/EscapingAsset",
         true,
         {"content/Bad/EscapingAsset.json: /components/0/spawn: resource path \"/etc/passwd\": an absolute "
          "path "
          "leaves content/",
          "content/Bad/EscapingAsset.json: /components/0/table: resource path \"Data\\FireBall\": "
          "backslashes are "
          "not allowed (use \"/\")"}},
        {"Bad/CycleA",
         false,
         {"content/Bad/CycleB.json: /children/0/prefab: cyclic prefab reference: Bad/CycleA -> Bad/CycleB -> "
          "Bad/CycleA",
          "content/Bad/CycleA.json: /children/0/prefab: prefab \"Bad/CycleB\" did not load"}},
        {"Bad/Self",
         false,
         {"content/Bad/Self.json: /children/0/children/0/prefab: cyclic prefab reference: Bad/Self -> "
          "Bad/Self"}},
        {"Bad/BadLayer",
         true,
         {"content/Bad/BadLayer.json: /layer: expected a layer name (one of Default, Enemy, Decors), got "
          "\"Enemmy\"",
          "content/Bad/BadLayer.json: /children/0/layer: expected a layer name (one of Default, Enemy, "
          "Decors), got 3"},
         [](const Node& root) { EXPECT_EQ(root.Layer(), 0); }},
        {"Bad/BadEnum",
         true,
         {"content/Bad/BadEnum.json: /components/0/element: expected one of None, Fire, Ice, got \"Wood\""},
         [](const Node& root) { EXPECT_EQ(root.GetComponent<Mover>()->element, iotest::Element::None); }},
        {"Bad/BadRef",
         true,
         {"content/Bad/BadRef.json: /components/0/spawn: expected a reference ({\"ref\": \"path/in/file\"} "
          "or "
          "{\"asset\": \"Folder/Name\"}), got \"Units/Goblin\"",
          "content/Bad/BadRef.json: /components/0/partner: \"Leaf\" has no component of the expected type",
          "content/Bad/BadRef.json: /components/0/target: no node at \"Nowhere\" in this file"}},
        {"Bad/BadOverride",
         true,
         {"content/Bad/BadOverride.json: /overrides/0/path: no node \"Body/Hed\" in prefab \"Units/Goblin\"",
          "content/Bad/BadOverride.json: /overrides/1/component: no Mover on node \"Body\"",
          "content/Bad/BadOverride.json: /overrides/2/fields: fields need a \"component\" to apply to",
          "content/Bad/BadOverride.json: /overrides/3/fields/sped: unknown field of Mover",
          "content/Bad/BadOverride.json: /overrides/4: expected a \"path\" naming a node of the prefab, got "
          "nothing",
          "content/Bad/BadOverride.json: /overrides/6/fields/waypoints: already overridden at "
          "/overrides/5/fields/waypoints"},
         [](const Node& root) {
             // Overrides 5 and 6 both set waypoints. The first one wins, so the list has the
             // single entry from 5, while the speed in 6 is still taken.
             auto* mover = root.GetComponent<Mover>();
             EXPECT_EQ(mover->speed, 9.0f);  // the rest of a repeated override still applies
             ASSERT_EQ(mover->waypoints.size(), 1u);
             // The waypoint leads to the Body of this tree, not to the one in the Units/Goblin
             // prefab it was built from.
             EXPECT_EQ(mover->waypoints[0].Get(), root.Find("Body"));
             EXPECT_TRUE(root.ActiveSelf());  // the entry without a path applied nowhere
             EXPECT_TRUE(root.Find("Body")->ActiveSelf());
         }},
        {"Bad/BadShape",
         true,
         {"content/Bad/BadShape.json: /active: expected true or false, got \"yes\"",
          "content/Bad/BadShape.json: /position: expected an array of 3 numbers, got an array",
          "content/Bad/BadShape.json: /rotation: expected an array of 3 angles, got \"up\"",
          "content/Bad/BadShape.json: /components/0: expected a component ({\"type\": \"TypeName\", ...}), "
          "got 3",
          "content/Bad/BadShape.json: /components/1: expected a component type name in \"type\", got nothing",
          "content/Bad/BadShape.json: /components/2/enabled: expected true or false, got 1",
          "content/Bad/BadShape.json: /children/0: expected a node (an object), got 7"},
         [](const Node& root) {
             // The string yes is not turned into a bool, so active stays at true.
             EXPECT_TRUE(root.ActiveSelf());
             // Child 0 is the number 7 and is refused; the one counted here is another entry of
             // the array.
             EXPECT_EQ(root.ChildCount(), 1u);
             EXPECT_TRUE(root.GetComponent<Health>()->Enabled());
         }},
        {"Bad/NotAnObject",
         false,
         {"content/Bad/NotAnObject.json: expected a node (an object), got an array"}},
        {"Bad/UnknownKind",
         false,
         {"content/Bad/UnknownKind.json: /kind: unknown asset kind \"Sprite\" (known: Counter, Json, Prefab, "
          "TestTuning)"}},
        {"Bad/BrokenBase",
         false,
         {"content/Bad/Malformed.json: invalid JSON at line 4, column 28: syntax error while parsing object "
          "- "
          "unexpected string literal; expected '}'",
          "content/Bad/BrokenBase.json: /children/0/prefab: prefab \"Bad/Malformed\" did not load"}},
        {"Bad/DataAsPrefab",
         false,
         {"content/Bad/DataAsPrefab.json: /children/0/prefab: \"Data/FireBall\" is not a prefab"}},
    };
    return files;
}

class BadContentTest : public iotest::ResourcesFixture, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadContentTest, NamesFileJsonPathAndExpectation) {
    const BadFile& file = GetParam();
    engine::Object* asset = resources.Load(file.path);
    EXPECT_EQ(asset != nullptr, file.loads);
    EXPECT_EQ(Texts(resources.Errors()), file.errors);
    for (const std::string& line : file.errors) EXPECT_TRUE(engine::Log::Contains(line)) << line;
    // Load gives a plain Object here, so the cast picks out nodes; a null asset casts to null and
    // skips the check.
    if (auto* root = dynamic_cast<Node*>(asset); root && file.check) file.check(*root);
    // Asking again reads nothing and reports nothing new.
    EXPECT_EQ(resources.Load(file.path), asset);
    // Errors() covers the latest load alone, so it is empty here although AllErrors() still holds
    // the earlier messages.
    EXPECT_TRUE(resources.Errors().empty());
}

INSTANTIATE_TEST_SUITE_P(Files, BadContentTest, ::testing::ValuesIn(BadFiles()),
                         [](const ::testing::TestParamInfo<BadFile>& info) {
                             std::string name = info.param.path;
                             // A slash is not allowed in a test name, so Bad/CycleA becomes
                             // CycleA: the slash is at 3 and the copy starts at 4.
                             return name.substr(name.find('/') + 1);
                         });

using ContentErrorTest = iotest::ResourcesFixture;

TEST_F(ContentErrorTest, WhatLoadedKeepsWorkingAfterBadContent) {
    Node* goblin = resources.Load<Node>("Units/Goblin");
    ASSERT_NE(goblin, nullptr);
    for (const BadFile& file : BadFiles()) resources.Load(file.path);
    // Each file adds at least one message. The bound is not exact because some add several, and a
    // file that already failed, such as Malformed under BrokenBase, need not be reported twice.
    EXPECT_GE(resources.AllErrors().size(), BadFiles().size());
    EXPECT_EQ(resources.Load<Node>("Units/Goblin"), goblin);
    Node* copy = engine.GetScene().Instantiate(*goblin);
    // Instantiating redirects references inside the prefab: the copy's target is its own Head, not
    // the prefab's.
    EXPECT_EQ(copy->GetComponent<Mover>()->target.Get(), copy->Find("Body/Head"));
    EXPECT_NE(resources.Load<Node>("Units/GoblinKing"), nullptr);
    // A file of the cycle asked for on its own stays refused, quietly.
    EXPECT_EQ(resources.Load("Bad/CycleB"), nullptr);
    EXPECT_TRUE(resources.Errors().empty());
}

// Content nested past any sane depth is refused with an error, not a stack overflow.
TEST_F(ContentErrorTest, RunawayNestingIsRefused) {
    namespace fs = std::filesystem;
    // The process id keeps test runs at the same time apart, and the removal clears what an
    // earlier run with the same id left.
    fs::path base = fs::temp_directory_path() / ("kuji-io-deep-" + std::to_string(::getpid()));
    fs::remove_all(base);
    fs::create_directories(base / "content" / "Chain");
    std::string deep = "{}";
    // Each pass wraps the node in one more parent, which gives 301 levels against a limit of 128.
    for (int i = 0; i < 300; ++i) deep = "{\"children\": [" + deep + "]}";
    // The temporary stream closes at the end of the statement, so the file is complete before
    // anything loads it.
    std::ofstream(base / "content" / "Deep.json") << deep;
    std::ofstream(base / "content" / "Chain" / "V0.json") << "{}";
    // V80 builds on V79 and so on down to V0, a chain of 81 files.
    for (int i = 1; i <= 80; ++i)
        std::ofstream(base / "content" / "Chain" / ("V" + std::to_string(i) + ".json"))
            << "{\"prefab\": \"Chain/V" << i - 1 << "\"}";

    engine::Resources deepRoot(base / "content");
    EXPECT_EQ(deepRoot.Load("Deep"), nullptr);
    ASSERT_EQ(deepRoot.Errors().size(), 1u);
    EXPECT_EQ(deepRoot.Errors()[0].message, "nodes nested deeper than 128 levels");

    EXPECT_EQ(deepRoot.Load("Chain/V80"), nullptr);
    ASSERT_FALSE(deepRoot.Errors().empty());
    // V80 is file 1 of the chain, so V17 is file 64 and V16, the 65th, is the one refused. The
    // files that build on it then fail in turn from V17 up, which leaves V80 last.
    EXPECT_EQ(deepRoot.Errors()[0].ToString(), "content/Chain/V16.json: assets nested deeper than 64 files");
    EXPECT_EQ(deepRoot.Errors().back().ToString(),
              "content/Chain/V80.json: /prefab: prefab \"Chain/V79\" did not load");
    // V40 needs 41 files, V40 to V0. It failed as part of the V80 chain, so a refusal for depth
    // must not be remembered for a file, unlike that of CycleB: it depends on where the load
    // began.
    EXPECT_NE(deepRoot.Load("Chain/V40"), nullptr);  // not too deep on its own
    fs::remove_all(base);
}

}  // namespace
