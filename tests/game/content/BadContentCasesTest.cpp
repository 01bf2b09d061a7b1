// Bad content, one fault a fixture: every loader gives one clear error naming the file and the
// position (a JSON path, or a line and column), and nothing crashes, hangs or runs out of memory.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioLibrary.h"
#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/io/Resources.h"
#include "game/services/StringTable.h"

namespace {

namespace fs = std::filesystem;

// Says which entry point Errors() uses for a fixture. RootOnly loads nothing further: setting the
// content root is already enough to report a broken layer table.
enum class Loader { Asset, Sound, Strings, RootOnly };

// One fixture: the files to write, what to load, and the error expected. The files are created
// afresh for each case, so a case must list every file it depends on, apart from the standard
// layer table.
struct BadCase {
    const char* name;
    std::map<std::string, std::string> files;  // path under content/ -> text ("->target" makes a link)
    Loader loader;
    const char* load;   // the resource path asked for
    std::string error;  // the one error, from its start
};

// GoogleTest prints parameters through this operator, so a failing case shows its short name and
// not its whole content, which can run to megabytes.
std::ostream& operator<<(std::ostream& out, const BadCase& c) { return out << c.name; }

// Puts the separator only between the pieces: Repeat("{}", 3, ",") gives {},{},{} and a count of 0
// gives an empty string.
std::string Repeat(const std::string& text, size_t count, const std::string& separator) {
    std::string result;
    for (size_t i = 0; i < count; ++i) result += (i ? separator : "") + text;
    return result;
}

// A layer's number is its place in this list, so the empty names keep the positions: Ground is 8,
// Player 9, PlayerSkill 10 and Enemy 11.
const char* const kLayers = R"({"layers": ["Default", "", "", "", "", "", "", "", "Ground", "Player", "PlayerSkill", "Enemy"]})";

// Wraps one skill element in the smallest prefab that holds it, so the error paths of these cases
// all begin with /components/0/skillsDatas/0/element.
std::string Skill(const std::string& element) {
    return R"({"components": [{"type": "UpgradesManager", "skillsDatas": [{"name": "FireBall", "element": )" + element +
           "}]}]}";
}

// The expected positions are counted from the fixture text, so editing a fixture means counting
// again. In {"volume": 1e400} the number fills columns 12 to 16 and the error names 16, its last
// character. The far prefab's number ends at column 27 of its third line. The truncated layer
// table is reported at column 31, where its text stops.
const std::vector<BadCase>& Cases() {
    // Built once, at the first call, and kept until the program ends. The node-limit case rests on
    // a sum: Wide makes 4096 children and its own root, 4097 nodes, so fifteen copies make 61455
    // and the sixteenth passes 65536. That is why the error points at index 15, although the file
    // asks for twenty.
    static const std::vector<BadCase> cases = {
        // Numbers the JSON library cannot hold, with their line and column.
        {"SoundNumberTooLargeForADouble", {{"Sounds/Effects/Big.json", "{\"volume\": 1e400}"}}, Loader::Sound,
         "Sounds/Effects/Big", "content/Sounds/Effects/Big.json: invalid JSON at line 1, column 16: number overflow"},
        {"PrefabNumberOverflowOnItsLine",
         {{"Prefabs/Far.json", "{\n  \"name\": \"Far\",\n  \"position\": [0, 0, -1e999]\n}"}}, Loader::Asset, "Prefabs/Far",
         "content/Prefabs/Far.json: invalid JSON at line 3, column 27: number overflow"},
        // String tables of the wrong shape.
        {"StringsIsAString", {{"Strings/en.json", R"({"kind": "Json", "strings": "PLAY"})"}}, Loader::Strings, "en",
         "content/Strings/en.json: /strings: expected an object of key: text, got \"PLAY\""},
        {"StringsIsAnArray", {{"Strings/en.json", R"({"kind": "Json", "strings": ["PLAY", "Jouer"]})"}}, Loader::Strings,
         "en", "content/Strings/en.json: /strings: expected an object of key: text, got an array"},
        // Sizes content may ask for.
        {"HugeNumberOfMaps",
         {{"Prefabs/Catalogue.json", R"({"components": [{"type": "ResourcesManager", "_numberMaps": 2000000000}]})"}},
         Loader::Asset, "Prefabs/Catalogue",
         "content/Prefabs/Catalogue.json: /components/0/_numberMaps: expected a number from 0 to 1000, got 2000000000"},
        {"MillionEntryReferenceArray",
         {{"Prefabs/Crates.json", R"({"components": [{"type": "ActivateRandomElement", "elements": [)" +
                                      Repeat("null", 1000000, ",") + "]}]}"}},
         Loader::Asset, "Prefabs/Crates",
         "content/Prefabs/Crates.json: /components/0/elements: expected at most 4096 elements, got 1000000"},
        {"PrefabCopiesPastTheNodeLimit",
         {{"Prefabs/Wide.json", "{\"children\": [" + Repeat("{}", 4096, ",") + "]}"},
          {"Prefabs/Huge.json", "{\"children\": [" + Repeat(R"({"prefab": "Prefabs/Wide"})", 20, ",") + "]}"}},
         Loader::Asset, "Prefabs/Huge",
         "content/Prefabs/Huge.json: /children/15/prefab: the file makes more than 65536 nodes"},
        {"RunawayJsonNesting", {{"Prefabs/Deep.json", std::string(100000, '[') + std::string(100000, ']')}},
         Loader::Asset, "Prefabs/Deep", "content/Prefabs/Deep.json: invalid JSON: nested deeper than 1024 levels"},
        // Numbers out of their type's range.
        {"IntOutOfRange",
         {{"Prefabs/Catalogue.json", R"({"components": [{"type": "ResourcesManager", "ignoreFirstMapRandom": 1e10}]})"}},
         Loader::Asset, "Prefabs/Catalogue",
         "content/Prefabs/Catalogue.json: /components/0/ignoreFirstMapRandom: expected a whole number from -2147483648 "
         "to 2147483647, got 10000000000.0"},
        {"FloatToInfinity",
         {{"Prefabs/Guard.json", R"({"components": [{"type": "Enemy", "killRange": 1e300}]})"}}, Loader::Asset,
         "Prefabs/Guard", "content/Prefabs/Guard.json: /components/0/killRange: expected a number of at most 3.40282e+38"},
        {"ClipEventIntOutOfRange",
         {{"Clips/Cast.json",
           R"({"length": 1, "events": [{"time": 0.5, "operation": "ResetActionSkill", "int": 1e20}]})"}},
         Loader::Asset, "Clips/Cast",
         "content/Clips/Cast.json: /events/0/int: expected a whole number from -2147483648 to 2147483647, got 1e+20"},
        {"EnumNumberPastItsMembers",
         {{"Prefabs/Guard.json", R"({"components": [{"type": "AggroBehaviour", "focus": 999}]})"}}, Loader::Asset,
         "Prefabs/Guard", "content/Prefabs/Guard.json: /components/0/focus: expected one of Player, Enemies, got 999"},
        {"EnumNegativeNumber",
         {{"Prefabs/Guard.json", R"({"components": [{"type": "AggroBehaviour", "focus": -1}]})"}}, Loader::Asset,
         "Prefabs/Guard", "content/Prefabs/Guard.json: /components/0/focus: expected one of Player, Enemies, got -1"},
        // Fields with a meaning, held to their bounds.
        {"NegativeSpeed",
         {{"Prefabs/Spawn.json", R"({"components": [{"type": "GenerateEnemy", "agentSpeed": -5}]})"}}, Loader::Asset,
         "Prefabs/Spawn", "content/Prefabs/Spawn.json: /components/0/agentSpeed: expected a number of at least -1, got -5"},
        {"NegativeDuration", {{"Prefabs/Upgrades.json", Skill(R"({"lifeDuration": [2.5, -1]})")}}, Loader::Asset,
         "Prefabs/Upgrades",
         "content/Prefabs/Upgrades.json: /components/0/skillsDatas/0/element/lifeDuration/1: expected a number of at "
         "least 0, got -1"},
        {"NegativeCost", {{"Prefabs/Ninja.json", R"({"components": [{"type": "Character", "cost": -10}]})"}},
         Loader::Asset, "Prefabs/Ninja",
         "content/Prefabs/Ninja.json: /components/0/cost: expected a number of at least 0, got -10"},
        {"PricesShorterThanLevels",
         {{"Prefabs/Upgrades.json", Skill(R"({"shootingSpeed": [18, 20, 22], "prices": [0, 100]})")}}, Loader::Asset,
         "Prefabs/Upgrades",
         "content/Prefabs/Upgrades.json: /components/0/skillsDatas/0/element/prices: expected a price for each of the 3 "
         "levels, got 2"},
        // What the JSON library let pass.
        {"DuplicateKey", {{"Prefabs/Twice.json", R"({"name": "A", "children": [{"name": "B", "name": "C"}]})"}},
         Loader::Asset, "Prefabs/Twice",
         "content/Prefabs/Twice.json: invalid JSON: the key \"name\" appears twice in the object at /children/0"},
        {"ByteOrderMark", {{"Prefabs/Marked.json", "\xEF\xBB\xBF{\"name\": \"Marked\"}"}}, Loader::Asset, "Prefabs/Marked",
         "content/Prefabs/Marked.json: invalid JSON at line 1, column 1: the file starts with a byte-order mark"},
        // Files the root does not hold.
        {"SoundLinkLeavingContent", {{"Sounds/Effects/Link.json", "->../../../outside.json"}}, Loader::Sound,
         "Sounds/Effects/Link", "content/Sounds/Effects/Link.json: the file lies outside content/"},
        {"PrefabLinkLeavingContent", {{"Prefabs/Link.json", "->../../outside.json"}}, Loader::Asset, "Prefabs/Link",
         "content: resource path \"Prefabs/Link\": the file lies outside content/"},
        // The layer table.
        {"TruncatedPhysics", {{"Physics.json", R"({"layers": ["Default", "Ground")"}}, Loader::RootOnly, "",
         "content/Physics.json: invalid JSON at line 1, column 31: syntax error"},
        {"PhysicsLinkLeavingContent", {{"Physics.json", "->../outside.json"}}, Loader::RootOnly, "",
         "content/Physics.json: the file lies outside content/"},
        {"MissingPhysics",
         {{"Prefabs/Hero.json", R"({"layer": "Player", "children": [{"layer": "Enemy"}, {"layer": "Ground"}]})"}},
         Loader::Asset, "Prefabs/Hero",
         "content/Physics.json: no such file: the layer names of the content (\"Player\" first) are defined there"},
    };
    return cases;
}

// Builds a small content folder on disk for each case, loads from it and collects the errors as
// text. Log, layer table and audio root are shared by the whole process, so they are set before
// the case, and the last two are put back after it.
class BadContentCase : public ::testing::TestWithParam<BadCase> {
protected:
    void SetUp() override {
        engine::Log::SetEcho(false);
        engine::Log::Clear();
        // The layer table outlives a single engine, so names read by an earlier case could hide a
        // missing or broken Physics.json in this one.
        engine::Layers::Reset();
        // The process id keeps test processes running side by side out of each other's folders.
        // Within one process the cases reuse the same path, hence the removal just below.
        base_ = fs::temp_directory_path() / ("kuji-bad-content-" + std::to_string(getpid()));
        fs::remove_all(base_);
        root_ = base_ / "content";
        fs::create_directories(root_);
        // A real, readable file beside content/ for the links to reach. The link cases therefore
        // fail because of where the file lies, not because the target is missing.
        std::ofstream(base_ / "outside.json") << R"({"volume": 0.5, "layers": [{"wave": "Sine"}]})";
        const BadCase& c = GetParam();
        // Each case gets the standard layer table unless it brings its own. MissingPhysics is
        // picked out by its name, so renaming that case means changing the text here as well.
        if (!c.files.count("Physics.json") && std::string(c.name) != "MissingPhysics")
            std::ofstream(root_ / "Physics.json") << kLayers;
        for (const auto& [path, text] : c.files) {
            // Fixture paths may have several folders, and neither a link nor a file can be created
            // until its parent folder exists.
            fs::create_directories((root_ / path).parent_path());
            // The target is relative to the folder of the link, not to content/. From
            // Sounds/Effects, ../../../outside.json climbs out of Effects, Sounds and content to
            // reach the file beside it.
            if (text.rfind("->", 0) == 0)
                fs::create_symlink(text.substr(2), root_ / path);
            else
                std::ofstream(root_ / path, std::ios::binary) << text;
        }
    }
    // Puts the audio library back on the shipped content and empties the layer table, so that
    // later tests in the same process do not use a folder that is about to be deleted.
    void TearDown() override {
        engine::Layers::Reset();
        engine::AudioLibrary::SetContentRoot(KUJI_CONTENT_DIR);
        fs::remove_all(base_);
    }

    // Gathers the errors of setting the root and of the load asked for into one list. Nothing is
    // filtered or merged, so the test can insist on exactly one.
    std::vector<std::string> Errors() {
        const BadCase& c = GetParam();
        engine::Resources& resources = engine.GetSystem<engine::Resources>();
        // The root has to be set before any load, and doing so reads Physics.json; the errors
        // taken on the next line include that file's.
        resources.SetRoot(root_);
        std::vector<engine::ContentError> errors = resources.AllErrors();
        auto add = [&errors](const std::vector<engine::ContentError>& more) {
            errors.insert(errors.end(), more.begin(), more.end());
        };
        switch (c.loader) {
            case Loader::Asset:
                resources.Load(c.load);
                // The list is replaced here, not added to, because AllErrors gives everything the
                // resources have recorded. Appending it would count an error from setting the root
                // twice.
                errors = resources.AllErrors();
                break;
            case Loader::Sound:
                // The audio library keeps a content root of its own, so it must be pointed at the
                // fixture as well. Its errors are held apart from those of the resources and are
                // added to them.
                engine::AudioLibrary::SetContentRoot(root_.string());
                engine::AudioLibrary::Load(c.load);
                add(engine::AudioLibrary::LastErrors());
                break;
            case Loader::Strings: {
                // Receives whatever texts were read and is then dropped; only the returned errors
                // matter here.
                std::map<std::string, std::string> texts;
                add(Vandrel::GameUtils::StringTable::Load(resources, c.load, texts));
                break;
            }
            case Loader::RootOnly:
                break;
        }
        std::vector<std::string> texts;
        for (const engine::ContentError& error : errors) texts.push_back(error.ToString());
        return texts;
    }

    engine::Engine engine;
    // base_ is the temporary folder of the case and root_ the content folder inside it. The level
    // between them gives outside.json a place beyond the root that is still removed with the rest.
    fs::path base_, root_;
};

TEST_P(BadContentCase, GivesOneErrorNamingFileAndPosition) {
    std::vector<std::string> errors = Errors();
    // Exactly one error is required, so a fault that is reported twice, or that sets off further
    // errors, fails as surely as one that goes unnoticed. The whole list is printed when the count
    // is wrong.
    ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
    // Only as many characters as the expected text has are compared, so a case may leave out the
    // end of a message, such as the JSON library's own wording. The full error is shown on
    // failure.
    EXPECT_EQ(errors[0].substr(0, GetParam().error.size()), GetParam().error) << errors[0];
}

// Names each test after its case instead of by number. GoogleTest accepts only letters, digits and
// underscores here and needs the names to be unique, which every BadCase::name has to respect.
INSTANTIATE_TEST_SUITE_P(Cases, BadContentCase, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

}  // namespace
