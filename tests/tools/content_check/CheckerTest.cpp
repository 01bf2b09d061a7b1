// The clean fixture tree, the names data file and the checker's reading of it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "tests/tools/content_check/CheckerTree.h"
#include "tools/content_check/LiteralNames.h"

namespace {

using checker::CheckerTree;
using checker::Texts;
using kuji::content_check::ContentChecker;
using kuji::content_check::ContentReport;
using kuji::content_check::LiteralNames;
using kuji::content_check::NameNeed;

// Runs the content checker over small fixture trees, then tests the names file it relies on. A
// CheckerTree is edited with Apply and examined with Check, whose report keeps errors apart from
// pending names, those belonging to features not built yet. The names tests feed JSON to
// LiteralNames, both malformed and valid, and ask which features count as landed. The last test
// joins the two sides: it scans the game's sources for literal names and demands that the shipped
// names file lists each one under a landed feature.
TEST(ContentCheckTree, CleanTreeHasNoErrorsAndListsTheNamesOfUnbuiltFeaturesAsPending) {
    CheckerTree tree("Clean");
    ContentReport report = tree.Check();
    EXPECT_EQ(Texts(report.Errors()), std::vector<std::string>{});
    std::vector<std::string> unbuilt;
    // Keeps the findings of the "unbuilt" feature alone, so pending names of other features do not
    // disturb the comparison. Their order is compared as well.
    for (const auto& finding : report.Pending())
        if (finding.feature == "unbuilt") unbuilt.push_back(finding.ToString());
    EXPECT_EQ(unbuilt, (std::vector<std::string>{
                           "content/Scene.json: /roots/0/components/0/prefabs: no entry named \"Ghost\" [unbuilt]",
                           "content/Sounds/Effects/Silence.json: missing: the game plays the effect \"Silence\" by "
                           "name [unbuilt]",
                           "content/Animators/Ninja.json: /parameters: no trigger \"Special\": the game sets it on the "
                           "character [unbuilt]"}));
    EXPECT_FALSE(report.Failed(false));
    EXPECT_TRUE(report.Failed(true));  // strict: pending names count
}

TEST(ContentCheckTree, ALaterCheckDoesNotSeeTheLayersOrSingletonsOfAnEarlierOne) {
    CheckerTree first("FirstTree");
    // Apply returns an empty string on success and the problem otherwise. Here "Ground" becomes
    // the ninth layer, index 8, and the hero can use it.
    ASSERT_EQ(first.Apply(checker::Write("Physics", R"({"layers": ["Default", "", "", "", "", "", "", "", "Ground"]})")),
              "");
    ASSERT_EQ(first.Apply(checker::Add("Props/Hero", "/layer", "\"Ground\"")), "");
    // The first tree has to be checked before the second, or there would be nothing to carry over.
    EXPECT_EQ(Texts(first.Check().Errors()), std::vector<std::string>{});
    CheckerTree second("SecondTree");
    // The same layer on the hero, but no layer list this time. If the first tree's layers were
    // still known, "Ground" would resolve and the expected error would not appear.
    ASSERT_EQ(second.Apply(checker::Add("Props/Hero", "/layer", "\"Ground\"")), "");
    std::vector<std::string> errors = Texts(second.Check().Errors());
    ASSERT_EQ(errors.size(), 1u);
    // Without a Physics.json of its own the second tree knows no "Ground": one error names the file.
    EXPECT_NE(errors[0].find("content/Physics.json: no such file"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("\"Ground\""), std::string::npos) << errors[0];
}

TEST(ContentCheckTree, ANamesFileThatDoesNotReadChecksNothing) {
    ContentReport report;
    std::string problem;
    ContentChecker::Options options{checker::kFixtures / "Base", checker::kFixtures / "NoSuchNames.json", false};
    // Run returns false and fills `problem` when it cannot start. The report stays empty, so a
    // caller must look at the result before reading no findings as success.
    EXPECT_FALSE(ContentChecker::Run(options, report, problem));
    EXPECT_NE(problem.find("NoSuchNames.json"), std::string::npos) << problem;
    EXPECT_TRUE(report.Findings().empty());
}

// One malformed names file: the test's name, the JSON text and the full message expected for it.
struct BadNames {
    const char* name;
    const char* json;
    const char* problem;
};

// GoogleTest prints a parameter through this operator when a case fails; without it the struct
// would show up as raw bytes.
std::ostream& operator<<(std::ostream& out, const BadNames& names) { return out << names.name; }

// Apart from the first two rows, which break /features itself, each row declares a valid feature
// "a" so that reading gets as far as the part that is wrong. The message starts with the path of
// the offending member.
const BadNames kBadNames[] = {
    {"NoFeatures", R"({"effects": {}})", "/features: missing"},
    {"FeatureWithoutNeeds", R"({"features": {"a": {}}})",
     "/features/a: expected {\"needs\": [\"Type\" or \"Type.member\", ...]}"},
    {"UndeclaredFeature", R"({"features": {"a": {"needs": ["Game"]}}, "effects": {"b": ["Win"]}})",
     "/effects/b: feature \"b\" is not declared under /features"},
    {"UnknownList", R"({"features": {"a": {"needs": ["Game"]}}, "lists": {"enemies": {"a": ["Goblin"]}}})",
     "/lists/enemies: not a named list of the catalogue"},
    {"EmptyName", R"({"features": {"a": {"needs": ["Game"]}}, "strings": {"a": [""]}})",
     "/strings/a: expected names (non-empty strings)"},
    {"UnknownParameterType",
     R"({"features": {"a": {"needs": ["Game"]}}, "characterParameters": {"a": {"Jump": "vector"}}})",
     "/characterParameters/a/Jump: expected \"trigger\", \"bool\", \"int\" or \"float\""},
    {"UnknownMember", R"({"features": {"a": {"needs": ["Game"]}}, "enemies": {}})", "/enemies: unknown member"},
};

class BadNamesFile : public ::testing::TestWithParam<BadNames> {};

TEST_P(BadNamesFile, IsRefusedWithItsPath) {
    LiteralNames names;
    // The whole message is compared, so rewording one in the reader means changing its row here.
    EXPECT_EQ(LiteralNames::FromJson(nlohmann::json::parse(GetParam().json), names), GetParam().problem);
}

// Names each case after its row. GoogleTest accepts only letters, digits and underscores there and
// wants no duplicates, which limits what a row's `name` may be.
INSTANTIATE_TEST_SUITE_P(ContentCheck, BadNamesFile, ::testing::ValuesIn(kBadNames),
                         [](const ::testing::TestParamInfo<BadNames>& info) { return std::string(info.param.name); });

TEST(ContentCheckNames, AFeatureLandsWhenItsTypesAndMembersAreRegistered) {
    // A marker is a type, or a type and member joined by a dot. A known type with an unknown
    // member does not count.
    EXPECT_TRUE(LiteralNames::MarkerRegistered("Game"));
    EXPECT_TRUE(LiteralNames::MarkerRegistered("Character.label"));  // a field
    EXPECT_TRUE(LiteralNames::MarkerRegistered("Map.NextStep"));     // an operation
    EXPECT_FALSE(LiteralNames::MarkerRegistered("Map.NoSuchMember"));
    EXPECT_FALSE(LiteralNames::MarkerRegistered("NoSuchCheckerType"));

    LiteralNames names;
    ASSERT_EQ(LiteralNames::FromJson(nlohmann::json::parse(R"({"features": {
        "built": {"needs": ["Game", "Map.NextStep"]},
        "half built": {"needs": ["Game", "NoSuchCheckerType"]}}})"),
                                     names),
              "");
    EXPECT_TRUE(names.Landed("built"));
    // One missing need is enough to hold a feature back, although "Game" is registered.
    EXPECT_FALSE(names.Landed("half built"));
    // When one of the features has landed the label leaves out the one that has not; when none
    // has, it joins them all in the order given. An undeclared name counts as not landed.
    EXPECT_EQ(names.Label({"half built", "built"}), "built");
    EXPECT_EQ(names.Label({"half built", "undeclared"}), "half built, undeclared");
}

// The literal names the game's code asks for, found in its sources: calls whose first argument is
// a whole string literal.
std::map<std::string, std::set<std::string>> LiteralsInGameSources() {
    // The raw strings need the `re` delimiter because the patterns themselves contain a
    // parenthesis followed by a quote. PlayEffect may take further arguments, so a comma may
    // follow its literal; the others must close at once. GetPrefab("Ghost") is found,
    // GetPrefab("Ghost" + suffix) is not.
    const std::pair<const char*, const char*> kinds[] = {
        {"effects", R"re(PlayEffect\(\s*"([^"]+)"\s*[,)])re"},
        {"prefabs", R"re(GetPrefab\(\s*"([^"]+)"\s*\))re"},
        {"fxPrefab", R"re(GetFxPrefab\(\s*"([^"]+)"\s*\))re"},
        {"skills", R"re(GetSkill\(\s*"([^"]+)"\s*\))re"},
        {"explosions", R"re(GetExplosion\(\s*"([^"]+)"\s*\))re"},
        {"strings", R"re((?:Localised|i18nManager->GetString)\(\s*"([^"]+)"\s*\))re"},
    };
    std::map<std::string, std::set<std::string>> found;
    std::filesystem::path game = std::filesystem::path(KUJI_CONTENT_DIR).parent_path() / "game";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(game)) {
        // Calls written in headers are not scanned.
        if (entry.path().extension() != ".cpp") continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        // The file is read as one string, so a call whose argument sits on the next line still
        // matches.
        text << in.rdbuf();
        const std::string source = text.str();
        for (const auto& [kind, pattern] : kinds) {
            std::regex call(pattern);
            // The iterator keeps pointing into `source` and `call`, so both must be named
            // variables that outlive the loop. Group 1 is the name without its quotes, and the set
            // drops repeats.
            for (std::sregex_iterator it(source.begin(), source.end(), call), end; it != end; ++it)
                found[kind].insert((*it)[1].str());
        }
    }
    return found;
}

TEST(ContentCheckNames, TheShippedFileHoldsEveryLiteralTheGameAsksForUnderALandedFeature) {
    LiteralNames names;
    ASSERT_EQ(LiteralNames::Read(ContentChecker::DefaultNamesFile(), names), "");
    // Captures by reference because lists[kind] may insert: a kind the file does not have yields
    // an empty list, and its names are then reported as unlisted.
    auto needsOf = [&](const std::string& kind) -> const std::vector<NameNeed>& {
        if (kind == "effects") return names.effects;
        if (kind == "strings") return names.strings;
        return names.lists[kind];
    };
    std::map<std::string, std::set<std::string>> literals = LiteralsInGameSources();
    // Guards against a scan that matched nothing, for instance after a move of the sources, which
    // would let the loop below pass without checking a name.
    ASSERT_FALSE(literals["effects"].empty()) << "the scan of game/ found no PlayEffect call";
    for (const auto& [kind, found] : literals)
        for (const std::string& name : found) {
            const std::vector<NameNeed>& needs = needsOf(kind);
            auto need = std::find_if(needs.begin(), needs.end(), [&](const NameNeed& n) { return n.name == name; });
            if (need == needs.end()) {
                // A non-fatal failure, so one run reports all the unlisted names together.
                ADD_FAILURE() << "the game asks for the " << kind << " name \"" << name
                              << "\" but literal_names.json does not list it";
                // `need` is the end iterator here and must not be dereferenced below.
                continue;
            }
            // The code that asks for it exists, so its feature must count as built.
            EXPECT_TRUE(names.AnyLanded(need->features))
                << kind << " \"" << name << "\" is asked for by the code, but its features ("
                << names.Label(need->features) << ") have not landed: update their \"needs\"";
        }
}

}  // namespace
