/*
 * Exercises the asset cache and its error reporting: one asset per path, folder listings,
 * unloading, asset kinds, and the refusal of paths or symbolic links that lead out of the root. A
 * static initialiser registers a custom kind, a folder default and a record kind for the tests to
 * load. Loads use the fixture content, except in the link test, which builds a temporary tree.
 * Error checks depend on the order of calls, since Errors() describes the latest call while
 * AllErrors() grows until Clear.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/io/AssetKinds.h"
#include "engine/io/RecordAsset.h"
#include "engine/io/ResourcePath.h"
#include "tests/engine/io/IoTestSupport.h"

namespace {

namespace fs = std::filesystem;
using engine::JsonAsset;
using engine::Node;
using engine::Resources;
using iotest::Mover;
using iotest::ResourcesFixture;
using iotest::Texts;

// A kind of file registered by "another module": {"kind": "Counter", "value": n}.
class Counter : public engine::Object {
public:
    int value = 0;
};

// The lambda is called on the spot, so initialising this constant registers the kinds and no test
// has to do it.
const bool kindsRegistered = [] {
    engine::AssetKinds::Register(
        "Counter", [](const engine::AssetSource& source) -> std::unique_ptr<engine::Object> {
            const auto& value = source.document["value"];
            // This turns away strings and also floats such as 3.0, so get<int> below sees only
            // whole numbers.
            if (!value.is_number_integer()) {
                // The first argument is the place inside the document. The reported text puts the
                // file in front of it, as in "content/Custom/Broken.json: /value: ...".
                source.context.Error("/value", "expected a whole number, got " + engine::DescribeJson(value));
                // Without an object there is no asset, so Load returns null too and the error
                // above explains why.
                return nullptr;
            }
            auto counter = std::make_unique<Counter>();
            counter->value = value.get<int>();
            return counter;
        });
    // Files in this folder need no "kind" of their own, which suits Tables/Costs, whose value is a
    // plain array.
    engine::AssetKinds::RegisterFolder("Tables", engine::AssetKinds::kJson);
    // Files of this kind load as RecordAsset<Tuning>, and their keys are checked against the
    // fields that Tuning::Describe lists.
    engine::RegisterRecordKind<iotest::Tuning>("TestTuning");
    return true;
}();

using ResourcesTest = ResourcesFixture;

TEST_F(ResourcesTest, LoadKeepsOneAssetPerPathAndMissesYieldNull) {
    Node* goblin = resources.Load<Node>("Units/Goblin");
    ASSERT_NE(goblin, nullptr);
    // The untyped and the typed Load share one cache entry, so both give the same object.
    EXPECT_EQ(resources.Load("Units/Goblin"), goblin);
    EXPECT_EQ(resources.Load<Mover>("Units/Goblin"), goblin->GetComponent<Mover>());  // component of the root
    EXPECT_FALSE(goblin->InScene());

    EXPECT_EQ(resources.Load("Units/Nobody"), nullptr);
    // Asked a second time because a repeated miss must behave just like the first one.
    EXPECT_EQ(resources.Load("Units/Nobody"), nullptr);
    EXPECT_TRUE(resources.Errors().empty());                        // a plain miss is not a content error
    EXPECT_EQ(resources.Load<JsonAsset>("Units/Goblin"), nullptr);  // wrong type
}

TEST_F(ResourcesTest, LoadAllGivesTheFolderSortedByNameFromTheSameCache) {
    auto maps = resources.LoadAll("Maps");
    std::vector<std::string> names;
    for (auto& entry : maps) names.push_back(entry.name);
    // Only the folder's own .json files: no readme, nothing from Maps/Old.
    EXPECT_EQ(names, (std::vector<std::string>{"Map0", "Map1", "Map10"}));
    // Stops the test here if the size is wrong, because entry 1 is indexed below.
    ASSERT_EQ(maps.size(), 3u);
    EXPECT_EQ(maps[1].asset, resources.Load("Maps/Map1"));
    EXPECT_EQ(maps[1].asset->Name(), "Second");  // the node's own name; the key is the file's
    EXPECT_EQ(resources.Load<Node>("Maps/Map10")->Name(), "Map10");

    auto typed = resources.LoadAll<Node>("Maps");
    EXPECT_EQ(typed.size(), 3u);
    EXPECT_TRUE(resources.LoadAll("NoSuchFolder").empty());
    // Old is left out when its parent folder is loaded, but it can be asked for directly.
    EXPECT_EQ(resources.LoadAll<Node>("Maps/Old").size(), 1u);
}

TEST_F(ResourcesTest, ListPathsNamesFilesWithoutLoadingThem) {
    EXPECT_EQ(resources.ListPaths("Maps"),
              (std::vector<std::string>{"Maps/Map0", "Maps/Map1", "Maps/Map10"}));
    EXPECT_EQ(resources.ListPaths("Maps", true),
              (std::vector<std::string>{"Maps/Map0", "Maps/Map1", "Maps/Map10", "Maps/Old/Map7"}));
    std::vector<std::string> all = resources.ListPaths("", true);
    EXPECT_NE(std::find(all.begin(), all.end(), "Units/Goblin"), all.end());
    EXPECT_NE(std::find(all.begin(), all.end(), "Bad/Malformed"), all.end());
    // Nothing was loaded and no error was raised, even with files under Bad in the list, so the
    // listing goes by file names alone.
    EXPECT_EQ(resources.LoadedCount(), 0u);
    EXPECT_TRUE(resources.Errors().empty());
}

TEST_F(ResourcesTest, ClearDestroysAssetsAndReferencesToThemReadEmpty) {
    // Unlike a raw pointer, a Ref turns empty once its object is destroyed, so it can still be
    // tested after Clear.
    engine::Ref<Node> held = resources.Load<Node>("Units/Goblin");
    engine::Ref<Mover> mover = resources.Load<Mover>("Units/Goblin");
    ASSERT_TRUE(held);
    Node* copy = engine.GetScene().Instantiate(*held);
    resources.Clear();
    EXPECT_FALSE(held);
    EXPECT_FALSE(mover);
    EXPECT_EQ(resources.LoadedCount(), 0u);
    EXPECT_EQ(copy->GetComponent<Mover>()->label, "goblin");  // copies do not depend on their template
    // The new address is not compared with the old one, since freed memory may be reused and the
    // two could be equal.
    Node* again = resources.Load<Node>("Units/Goblin");
    ASSERT_NE(again, nullptr);
}

TEST_F(ResourcesTest, UnloadDestroysOneAssetAndTheNextLoadReadsItAgain) {
    engine::Ref<Node> goblin = resources.Load<Node>("Units/Goblin");
    Node* map = resources.Load<Node>("Maps/Map0");
    ASSERT_TRUE(goblin && map);
    Node* copy = engine.GetScene().Instantiate(*goblin);
    // A baseline instead of a fixed number, because Map0 brings in further assets that it refers
    // to. The count must drop by one after Unload and return to this value after the reload.
    const size_t loaded = resources.LoadedCount();

    EXPECT_TRUE(resources.Unload("Units/Goblin"));
    EXPECT_FALSE(goblin);
    EXPECT_EQ(resources.LoadedCount(), loaded - 1);
    EXPECT_EQ(resources.Load<Node>("Maps/Map0"), map);                // the others stay
    EXPECT_EQ(copy->GetComponent<Mover>()->label, "goblin");          // copies stay whole
    EXPECT_FALSE(resources.Unload("Units/Goblin"));                   // gone already
    EXPECT_FALSE(resources.Unload("Units/Nobody"));                   // never loaded
    Node* again = resources.Load<Node>("Units/Goblin");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetComponent<Mover>()->label, "goblin");
    EXPECT_EQ(resources.LoadedCount(), loaded);
}

TEST_F(ResourcesTest, KindsComeFromTheFileTheFolderOrDefaultToPrefab) {
    auto* fire = resources.Load<JsonAsset>("Data/FireBall");  // "kind": "Json", with a comment
    ASSERT_NE(fire, nullptr);
    EXPECT_EQ(fire->Value()["damage"], nlohmann::json::parse("[1, 2, 3]"));
    EXPECT_EQ(fire->Name(), "FireBall");

    auto* costs = resources.Load<JsonAsset>("Tables/Costs");  // folder registered as Json
    ASSERT_NE(costs, nullptr);
    EXPECT_EQ(costs->Value(), nlohmann::json::parse("[10, 20, 40]"));

    auto* counter = resources.Load<Counter>("Custom/One");  // a kind registered by another module
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->value, 3);

    // The type asked for is the wrapper, because Load deals in assets and Tuning is a plain struct
    // held in its value member.
    auto* record = resources.Load<engine::RecordAsset<iotest::Tuning>>("Data/Record");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->value.damage, 5.0f);
    EXPECT_EQ(record->value.level, 2);
}

TEST_F(ResourcesTest, KindLoadersReportErrorsLikePrefabs) {
    EXPECT_EQ(resources.Load("Custom/Broken"), nullptr);
    EXPECT_EQ(Texts(resources.Errors()),
              (std::vector<std::string>{
                  "content/Custom/Broken.json: /value: expected a whole number, got \"three\""}));

    // Unlike the Counter above, a record outlives a bad field: damage stays at its default of 1
    // while the valid level, 2, is still read.
    auto* record = resources.Load<engine::RecordAsset<iotest::Tuning>>("Data/BadRecord");
    ASSERT_NE(record, nullptr);  // field errors keep the defaults
    EXPECT_EQ(record->value.damage, 1.0f);
    EXPECT_EQ(record->value.level, 2);
    // The whole list is compared, so the order counts as well as the wording: the unknown key
    // comes before the value of the wrong type.
    EXPECT_EQ(
        Texts(resources.Errors()),
        (std::vector<std::string>{"content/Data/BadRecord.json: /colour: unknown field",
                                  "content/Data/BadRecord.json: /damage: expected a number, got \"lots\""}));
}

TEST_F(ResourcesTest, ErrorsCoverTheLastCallAndAllErrorsEverySinceClear) {
    resources.Load("Bad/UnknownType");
    ASSERT_EQ(resources.Errors().size(), 1u);
    EXPECT_TRUE(engine::Log::Contains(resources.Errors()[0].ToString()));
    // A later call that succeeds replaces the previous call's errors with an empty list.
    resources.Load("Units/Goblin");
    EXPECT_TRUE(resources.Errors().empty());
    resources.Load("Bad/UnknownType");  // kept: reported once, when the file was read
    EXPECT_TRUE(resources.Errors().empty());
    // One and not two: the second Load of the bad file added nothing to the running list.
    EXPECT_EQ(resources.AllErrors().size(), 1u);
    resources.Clear();
    EXPECT_TRUE(resources.AllErrors().empty());
}

struct PathCase {
    const char* path;
    const char* problem;  // "" when the path is fine
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to print a case. Without
// it the struct would be shown as raw bytes.
void PrintTo(const PathCase& c, std::ostream* out) {
    *out << '"' << c.path << '"';
}

class ResourcePathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(ResourcePathTest, Problem) {
    // The full wording is compared, so a changed message needs a matching change in the table
    // below.
    EXPECT_EQ(engine::ResourcePath::Problem(GetParam().path), GetParam().problem);
}

// Dots count only as a whole segment: "Maps/..Map" is fine and "Maps/.." is not. The latter would
// resolve to the root itself, yet it is refused, because ".." is judged by its presence and not by
// where it leads. Doubled and trailing slashes both leave an empty segment.
INSTANTIATE_TEST_SUITE_P(Paths, ResourcePathTest,
                         ::testing::Values(PathCase{"Maps/Map3", ""}, PathCase{"Map3", ""},
                                           PathCase{"Sounds/Effects/Big Boom", ""},
                                           PathCase{"Maps/..Map", ""}, PathCase{"", "empty resource path"},
                                           PathCase{"../secret", "\"..\" leaves content/"},
                                           PathCase{"Maps/../../secret", "\"..\" leaves content/"},
                                           PathCase{"Maps/..", "\"..\" leaves content/"},
                                           PathCase{"/etc/passwd", "an absolute path leaves content/"},
                                           PathCase{"Maps\\Map3", "backslashes are not allowed (use \"/\")"},
                                           PathCase{"Maps//Map3", "empty path segment"},
                                           PathCase{"Maps/", "empty path segment"},
                                           PathCase{"./Maps/Map3", "\".\" segments are not allowed"},
                                           PathCase{"Maps/Map\n3", "control characters are not allowed"}));

TEST_F(ResourcesTest, PathsLeavingTheRootAreRefusedWithALogLine) {
    // The first path would lead back to an existing prefab, because the root folder is itself
    // called content. Its refusal therefore comes from the form of the path and not from a missing
    // file.
    struct Case {
        const char* path;
        const char* error;
    } cases[] = {
        {"../content/Units/Goblin",
         "content: resource path \"../content/Units/Goblin\": \"..\" leaves content/"},
        {"/etc/passwd", "content: resource path \"/etc/passwd\": an absolute path leaves content/"},
        {"Units\\Goblin",
         "content: resource path \"Units\\Goblin\": backslashes are not allowed (use \"/\")"},
        {"Units//Goblin", "content: resource path \"Units//Goblin\": empty path segment"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(resources.Load(c.path), nullptr);
        // The list holds exactly one entry on each round, since every Load starts it afresh.
        EXPECT_EQ(Texts(resources.Errors()), (std::vector<std::string>{c.error}));
        EXPECT_TRUE(engine::Log::Contains(c.error));
    }
    // Folder names pass the same check, and a refused one gives an empty result with one error.
    EXPECT_TRUE(resources.LoadAll("../content/Units").empty());
    EXPECT_EQ(resources.Errors().size(), 1u);
}

// Symbolic links may not lead out of the root; links within it are fine.
TEST_F(ResourcesTest, SymbolicLinksOutOfTheRootAreRefused) {
    // The process id keeps runs at the same time apart, and the removal clears anything left by an
    // earlier run that had the same id.
    fs::path base = fs::temp_directory_path() / ("kuji-io-links-" + std::to_string(::getpid()));
    fs::remove_all(base);
    fs::create_directories(base / "content" / "Inside");
    fs::create_directories(base / "elsewhere");
    // An empty object is enough content: with no kind given, a file is read as a prefab.
    std::ofstream(base / "secret.json") << "{}";
    std::ofstream(base / "elsewhere" / "X.json") << "{}";
    std::ofstream(base / "content" / "Inside" / "Real.json") << "{}";
    // A link's target is relative to the folder that holds the link. From content/Inside,
    // "../../secret.json" is the file beside content and so outside the root, while "Real.json"
    // stays inside.
    fs::create_symlink("../../secret.json", base / "content" / "Inside" / "Leak.json");
    fs::create_symlink("Real.json", base / "content" / "Inside" / "Alias.json");
    // Here the folder itself is the link, so a file below it gets an ordinary path inside content.
    fs::create_symlink("../elsewhere", base / "content" / "Out");

    Resources linked(base / "content");
    EXPECT_NE(linked.Load("Inside/Alias"), nullptr);
    EXPECT_EQ(linked.Load("Inside/Leak"), nullptr);
    EXPECT_EQ(Texts(linked.Errors()),
              (std::vector<std::string>{"content: resource path \"Inside/Leak\": the file lies outside "
                                        "content/ (through a symbolic link)"}));
    // "Out/X" contains no ".." and its target exists, so only following the link reveals that it
    // leaves the root.
    EXPECT_EQ(linked.Load("Out/X"), nullptr);
    EXPECT_EQ(linked.Errors().size(), 1u);
    EXPECT_TRUE(linked.LoadAll("Out").empty());
    EXPECT_EQ(
        Texts(linked.Errors()),
        (std::vector<std::string>{
            "content: resource path \"Out\": the folder lies outside content/ (through a symbolic link)"}));
    // LoadAll of the folder with the leaking link keeps the good files.
    auto inside = linked.LoadAll("Inside");
    // The folder holds three names, and Leak is the one dropped. The size is asserted first
    // because both entries are indexed below.
    ASSERT_EQ(inside.size(), 2u);
    EXPECT_EQ(inside[0].name, "Alias");
    EXPECT_EQ(inside[1].name, "Real");
    // remove_all deletes symbolic links themselves and does not follow them.
    fs::remove_all(base);
}

TEST_F(ResourcesTest, EngineModuleUsesTheRootItIsGiven) {
    // The engine has a Resources of its own among its systems, separate from the fixture's, and it
    // is given its root before the first Load.
    auto& module = engine.GetSystem<Resources>();
    module.SetRoot(iotest::FixtureRoot());
    // The name is the last part of the root path, the same word that error texts start with.
    EXPECT_EQ(module.RootName(), "content");
    EXPECT_NE(module.Load("Units/Goblin"), nullptr);
    EXPECT_NE(module.Load("Units/Goblin"), resources.Load("Units/Goblin"));  // each instance owns its assets
}

TEST(LayersTest, NamesMapToIndicesAndMasks) {
    engine::Engine engine;  // its own layer table, the built-in one
    EXPECT_EQ(engine::Layers::NameToLayer("Default"), 0);
    EXPECT_TRUE(engine::Layers::SetName(8, "Enemy"));
    EXPECT_TRUE(engine::Layers::SetName(9, "Decors"));
    // "Enemy" already belongs to layer 8. The refused call also leaves layer 10 unnamed, as the
    // list of names below confirms.
    EXPECT_FALSE(engine::Layers::SetName(10, "Enemy"));  // one name, one layer
    // Each layer is one bit of a 32-bit mask, so indices end at 31.
    EXPECT_FALSE(engine::Layers::SetName(32, "Far"));
    EXPECT_EQ(engine::Layers::NameToLayer("Enemy"), 8);
    // Lookup is case-sensitive, and -1 stands for an unknown name.
    EXPECT_EQ(engine::Layers::NameToLayer("enemy"), -1);
    EXPECT_EQ(engine::Layers::LayerToName(9), "Decors");
    // An unknown name adds no bit: layers 8 and 9 give 256 + 512 = 768, and "Nothing" leaves that
    // unchanged.
    EXPECT_EQ(engine::Layers::GetMask({"Enemy", "Decors", "Nothing"}), (1u << 8) | (1u << 9));
    EXPECT_EQ(engine::Layers::Names(), (std::vector<std::string>{"Default", "Enemy", "Decors"}));
    // Reset drops the names set above, so "Enemy" is unknown again.
    engine::Layers::Reset();
    EXPECT_EQ(engine::Layers::NameToLayer("Enemy"), -1);
}

}  // namespace
