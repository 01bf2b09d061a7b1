// The checks on the clean fixture tree with one fault each: the exact findings it must give.
#include <gtest/gtest.h>

#include "tests/tools/content_check/CheckerTree.h"

namespace {

using checker::Add;
using checker::Change;
using checker::CheckerTree;
using checker::Delete;
using checker::Remove;
using checker::Replace;
using checker::Texts;
using checker::Write;

// JSON pointer to the first component of the scene's first root, which holds the prefab list and
// the map count. It serves twice: as the place to patch and as the path expected in the finding,
// so both follow if the fixture scene is rearranged. It must stay above the table, because
// namespace-scope objects of one file are initialised from top to bottom and the table reads it
// while it is built.
const std::string kCatalogue = "/roots/0/components/0";
// The first tuning record, "FireBall", in the second component of the same root. Its fields lie
// one step further down, under /element: the prices are at
// /roots/0/components/1/skillsDatas/0/element/prices. The fixture has three prices, which makes
// levels 0, 1 and 2, so an array cut to [2, 2.5] lacks the entry for level 2.
const std::string kRecord = "/roots/0/components/1/skillsDatas/0";

// One row of the table. A row must start from the untouched fixture tree and carry a single fault,
// though that fault may take several changes to set up and may give several findings when more
// than one check depends on the damaged part.
struct Fault {
    // Used as the test's name and as the end of its folder name, so it has to be unique in the
    // table and made of letters and digits, as GoogleTest asks of parameter names.
    const char* name;
    // Applied from first to last, so a later patch sees the indices an earlier one left. Most rows
    // need one change. A track on a SphereCollider needs two, for instance: the power object is
    // first written with that component, then the track that misuses it is appended.
    std::vector<Change> changes;
    // The full text of each expected error, in the order the report gives them. Array indices in
    // these texts count after the changes: the fixture clip has events 0 to 2, so an event
    // appended with "-" is found at /events/3, while one added at /events/1 is found there and
    // pushes the old events 1 and 2 up by one.
    std::vector<std::string> errors;
};

// GoogleTest prints a parameter through this operator, so a failing case shows its name instead of
// a dump of the struct's bytes.
std::ostream& operator<<(std::ostream& out, const Fault& fault) { return out << fault.name; }

// Rows are grouped by the part of the content they damage. To add one, make the smallest change
// that causes the fault, then list every error that follows from it: deleting Powers/Power1 is
// reported as a missing resource and again by the clip whose track points to that node. A worked
// case is the last reset of the FireBall clip, event 2 at 0.90 s. With its level lowered from 2 to
// 1 the highest level reached is 1, found at event 2. With its level removed, event 1 with level 0
// is the highest left, so the finding moves to /events/1.
const Fault kFaults[] = {
    // Loading.
    {"FieldOfWrongType",
     {Replace("Props/Hero", "/name", "7")},
     {"content/Props/Hero.json: /name: expected a string, got 7"}},
    {"SoundThatDoesNotSynthesise",  // the resource root and the audio library report it once together
     {Replace("Sounds/Effects/Whoosh", "/layers", "\"loud\"")},
     {"content/Sounds/Effects/Whoosh.json: /layers: expected an array, got \"loud\"",
      "content/Sounds/Effects/Whoosh.json: not a playable clip, and the game plays the effect \"Whoosh\" by name "
      "[resource catalogue]"}},
    {"NoScene",
     {Delete("Scene")},
     {"content/Scene.json: missing: the game loads its one scene from this file"}},
    // Names asked for by literal.
    {"ListWithoutTheName",
     {Remove("Scene", kCatalogue + "/prefabs/0")},
     {"content/Scene.json: " + kCatalogue + "/prefabs: no entry named \"Hero\" [resource catalogue]"}},
    {"ListEntryWithoutTemplate",
     {Replace("Scene", kCatalogue + "/prefabs/0/element", "null")},
     {"content/Scene.json: " + kCatalogue + "/prefabs/0/element: entry \"Hero\" has no template"}},
    {"ListEntryTwice",
     {Add("Scene", kCatalogue + "/prefabs/-", R"({"name": "Hero", "element": {"asset": "Props/Spark"}})")},
     {"content/Scene.json: " + kCatalogue + "/prefabs/2/name: entry \"Hero\" repeats entry 0: lookups return the "
      "first one"}},
    {"EffectMissing",
     {Delete("Sounds/Effects/Whoosh")},
     {"content/Sounds/Effects/Whoosh.json: missing: the game plays the effect \"Whoosh\" by name [resource catalogue]"}},
    {"ResourceMissing",
     {Delete("Powers/Power1")},
     {"content/Powers/Power1.json: missing: the game loads \"Powers/Power1\" by path [sign casting]",
      "content/Clips/FireBall.json: /tracks/0/path: no node \"Power1\" below \"Character0\" of "
      "Characters/Character0: the track moves nothing"}},
    {"CountedMapMissing",
     {Replace("Scene", kCatalogue + "/_numberMaps", "2")},
     {"content/Maps/Map1.json: missing: the catalogue counts 2 map templates, so level 2 plays Maps/Map1"}},
    {"MapWithoutMapComponent",
     {Replace("Maps/Map0", "/components", "[]")},
     {"content/Maps/Map0.json: the root has no Map component: level 1 would have no map"}},
    {"CharacterAfterAGap",
     {Write("Characters/Character2", R"({"components": [{"type": "Character", "label": "skin2"},
                                          {"type": "Animator", "controller": {"asset": "Animators/Ninja"}}]})")},
     {"content/Characters/Character2.json: never loaded: characters load from Character0 up to the first missing "
      "number, and Character1 is missing"}},
    {"CharacterWithoutCharacterComponent",
     {Remove("Characters/Character0", "/components/0")},
     {"content/Characters/Character0.json: the root has no Character component: the catalogue stops here and loads "
      "no later character",
      // Without it the cast never places its power object there either.
      "content/Clips/FireBall.json: /tracks/0/path: no node \"Power1\" below \"Character0\" of "
      "Characters/Character0: the track moves nothing"}},
    {"CharacterLabelTwice",
     {Write("Characters/Character1", R"({"components": [{"type": "Character", "label": "skin0"},
                                          {"type": "Animator", "controller": {"asset": "Animators/Ninja"}}]})")},
     {"content/Characters/Character1.json: /components/0/label: label \"skin0\" is also the label of "
      "Characters/Character0: choosing it picks that one"}},
    // String tables.
    {"LanguageWithoutTable",
     {Delete("Strings/ja")},
     {"content/Strings/ja.json: missing: the game offers the language \"ja\""}},
    {"ShownKeyMissing",
     {Remove("Strings/fr", "/strings/TITLE")},
     {"content/Strings/fr.json: /strings: no text for the key \"TITLE\", shown by a LocalizedText on \"Title\" of "
      "the scene"}},
    {"ShownKeyEmpty",
     {Replace("Strings/es", "/strings/TITLE", "\"\"")},
     {"content/Strings/es.json: /strings: no text for the key \"TITLE\", shown by a LocalizedText on \"Title\" of "
      "the scene"}},
    {"LiteralKeyMissing",
     {Remove("Strings/de", "/strings/HELLO")},
     {"content/Strings/de.json: /strings: no text for the key \"HELLO\", which the game asks for by name "
      "[resource catalogue]"}},
    {"KeyNotInEveryTable",
     {Add("Strings/en", "/strings/EXTRA", "\"More\""), Add("Strings/fr", "/strings/EXTRA", "\"Plus\""),
      Add("Strings/es", "/strings/EXTRA", "\"Más\""), Add("Strings/de", "/strings/EXTRA", "\"Mehr\""),
      Add("Strings/ja", "/strings/EXTRA", "\"もっと\"")},
     {"content/Strings/zh.json: /strings: no entry \"EXTRA\", which Strings/de has"}},
    // Tuning records.
    {"ArrayShorterThanTheLevels",
     {Replace("Scene", kRecord + "/element/lifeDuration", "[2, 2.5]")},
     {"content/Scene.json: " + kRecord + "/element/lifeDuration: \"FireBall\" has 3 levels (prices) but "
      "lifeDuration has 2 entries"}},
    {"RecordWithoutPrices",
     {Replace("Scene", kRecord + "/element/prices", "[]")},
     {"content/Scene.json: " + kRecord + "/element/prices: \"FireBall\" has no levels: prices is empty"}},
    {"LevelWithoutSkillObject",
     {Replace("Scene", kRecord + "/element/fxPrefab/1", "null")},
     {"content/Scene.json: " + kRecord + "/element/fxPrefab/1: \"FireBall\" has no skill object for level 1"}},
    {"ExplodingLevelWithoutExplosion",
     {Replace("Scene", kRecord + "/element/explodeInTheEndAtLevel", "1")},
     {"content/Scene.json: " + kRecord + "/element/explosionPrefab/1: \"FireBall\" explodes from level 1 on but has "
      "no explosion for level 1"}},
    {"RequiredArrayEmpty",
     {Replace("Scene", kRecord + "/element/lifeDuration", "[]")},
     {"content/Scene.json: " + kRecord + "/element/lifeDuration: \"FireBall\" has no lifeDuration entries: they are "
      "read at every level [sign casting]"}},
    {"RecordTwice",
     {Add("Scene", "/roots/0/components/1/skillsDatas/-", R"({"name": "FireBall", "element": {"prices": [0]}})")},
     {"content/Scene.json: /roots/0/components/1/skillsDatas/1/name: record \"FireBall\" repeats record 0: only the "
      "first one is read"}},
    {"RecordMissing",  // the clip's speed-up names the record too
     {Replace("Scene", kRecord + "/name", "\"Fireball\"")},
     {"content/Scene.json: /roots/0/components/1/skillsDatas: no record named \"FireBall\": its power reads it "
      "[sign casting]",
      "content/Clips/FireBall.json: /events/0: SpeedUp names \"FireBall\", which has no tuning record"}},
    {"UpgradeRowShortOfALevel",  // the row's entries are its active children
     {Add("Props/SkillUpgrader", "/children/2/active", "false")},
     {"content/Scene.json: " + kRecord + "/element/prices: \"FireBall\" has 3 levels (prices) but the upgrade row "
      "\"SkillUpgrader\" shows 2: level 2 can never be bought [upgrade screen]"}},
    {"UpgradeRowWithoutEntries",
     {Replace("Props/SkillUpgrader", "/children", "[]")},
     {"content/Props/SkillUpgrader.json: the upgrade row \"SkillUpgrader\" has no active UISkillLevel entry: no "
      "skill level can be bought [upgrade screen]"}},
    // Cast clips.
    {"CastClipWithoutReset",
     {Replace("Clips/FireBall", "/events", R"([{"time": 0.1, "operation": "SpeedUp", "string": "FireBall"}])")},
     {"content/Clips/FireBall.json: the clip of \"FireBall\" has no ResetActionSkill event: the sign buttons stay "
      "blocked after \"FireBall\""}},
    {"CastClipEndingAfterItsReset",
     {Add("Clips/FireBall", "/events/-", R"({"time": 1.0, "operation": "CheckerOnlyCue"})")},
     {"content/Clips/FireBall.json: /events/3: no component type has the operation \"CheckerOnlyCue\"",
      "content/Clips/FireBall.json: /events/3: the clip of \"FireBall\" ends with \"CheckerOnlyCue\" at 1.00 s, after "
      "its last ResetActionSkill"}},
    {"TopLevelNotReached",
     {Replace("Clips/FireBall", "/events/2/int", "1")},
     {"content/Clips/FireBall.json: /events/2: no ResetActionSkill of the clip of \"FireBall\" reaches level 2, the "
      "top level of \"FireBall\" (the highest is 1): at that level the sign buttons stay blocked"}},
    {"ResetWithoutLevel",  // without its level the last reset no longer reaches the top
     {Remove("Clips/FireBall", "/events/2/int")},
     {"content/Clips/FireBall.json: /events/2: ResetActionSkill at 0.90 s has no int level argument",
      "content/Clips/FireBall.json: /events/1: no ResetActionSkill of the clip of \"FireBall\" reaches level 2, the "
      "top level of \"FireBall\" (the highest is 0): at that level the sign buttons stay blocked"}},
    {"ResetAfterTheStateIsLeft",
     {Replace("Animators/Ninja", "/states/1/transitions/0/exitTime", "0.8")},
     {"content/Clips/FireBall.json: /events/2: ResetActionSkill(2) at 0.90 s comes after the state \"FireBall\" is "
      "left at 0.80 s"}},
    {"CastStateAtSpeedZero",
     {Add("Animators/Ninja", "/states/1/speed", "0")},
     {"content/Animators/Ninja.json: /states/1: state \"FireBall\" plays at speed 0: its clip never reaches "
      "ResetActionSkill"}},
    {"FailGestureWithoutReset",
     {Replace("Animators/Ninja", "/states/2/clip/events", "[]")},
     {"content/Animators/Ninja.json: /states/2/clip: the clip of \"Fail\" has no ResetActionSkill event: the sign "
      "buttons stay blocked after \"Fail\""}},
    {"CastTriggerStartsNothing",
     {Remove("Animators/Ninja", "/anyState/0")},
     {"content/Animators/Ninja.json: /parameters/0: the trigger \"FireBall\" starts no state from the default state "
      "or from any state [sign casting]"}},
    {"ParameterMissing",
     {Remove("Animators/Ninja", "/parameters/3")},
     {"content/Animators/Ninja.json: /parameters: no trigger \"Lose\": the game sets it on the character "
      "[sign casting]"}},
    {"ParameterOfAnotherType",
     {Replace("Animators/Ninja", "/parameters/2/type", "\"bool\"")},
     {"content/Animators/Ninja.json: /parameters/2: \"Idle\" is a bool, but the game sets it as a trigger "
      "[sign casting]"}},
    {"SpeedUpOfUnknownSkill",
     {Replace("Clips/FireBall", "/events/0/string", "\"Fireball\"")},
     {"content/Clips/FireBall.json: /events/0: SpeedUp names \"Fireball\", which has no tuning record"}},
    {"EventWithoutReceiver",
     {Add("Clips/FireBall", "/events/1", R"({"time": 0.2, "operation": "NextStep"})")},
     {"content/Clips/FireBall.json: /events/1: no component of Characters/Character0 receives \"NextStep\" (Map has "
      "it)"}},
    // Clip tracks.
    {"TrackToNoNode",
     {Add("Clips/FireBall", "/tracks/-", R"({"path": "Power1/Beam", "active": [[0, true]]})")},
     {"content/Clips/FireBall.json: /tracks/1/path: no node \"Power1/Beam\" below \"Character0\" of "
      "Characters/Character0: the track moves nothing"}},
    {"TrackOfAMissingComponent",
     {Add("Clips/FireBall", "/tracks/-",
          R"({"path": "Power1", "component": "SphereCollider", "field": "radius", "float": [[0, 1]]})")},
     {"content/Clips/FireBall.json: /tracks/1/component: \"Power1\" of Characters/Character0 has no SphereCollider"}},
    {"TrackOfAnUnknownType",
     {Add("Clips/FireBall", "/tracks/-",
          R"({"path": "Power1", "component": "SphereColider", "field": "radius", "float": [[0, 1]]})")},
     {"content/Clips/FireBall.json: /tracks/1/component: no component type \"SphereColider\""}},
    {"TrackOfAMissingField",
     {Write("Powers/Power1", R"({"name": "Power1", "components": [{"type": "SphereCollider"}]})"),
      Add("Clips/FireBall", "/tracks/-",
          R"({"path": "Power1", "component": "SphereCollider", "field": "radios", "float": [[0, 1]]})")},
     {"content/Clips/FireBall.json: /tracks/1/field: SphereCollider has no field \"radios\""}},
    {"TrackOfTheWrongType",
     {Write("Powers/Power1", R"({"name": "Power1", "components": [{"type": "SphereCollider"}]})"),
      Add("Clips/FireBall", "/tracks/-",
          R"({"path": "Power1", "component": "SphereCollider", "field": "center", "float": [[0, 1]]})")},
     {"content/Clips/FireBall.json: /tracks/1/field: SphereCollider.center is a 3-vector, but the track writes a "
      "float"}},
    {"MaterialTrackOnAnotherComponent",
     {Write("Powers/Power1", R"({"name": "Power1", "components": [{"type": "SphereCollider"}]})"),
      Add("Clips/FireBall", "/tracks/-",
          R"({"path": "Power1", "component": "SphereCollider", "material": "_Intensity", "float": [[0, 1]]})")},
     {"content/Clips/FireBall.json: /tracks/1/material: SphereCollider is not a renderer: it has no material"}},
    {"PowerObjectNeverShown",
     {Remove("Clips/FireBall", "/tracks/0")},
     {"content/Clips/FireBall.json: the clip of \"FireBall\" never switches Power1 on: the cast of ABC shows "
      "nothing of its power object"}},
    {"CharacterWithoutAnimator",
     {Remove("Characters/Character0", "/components/1")},
     {"content/Characters/Character0.json: the character has no Animator on its root node: its casts cannot play "
      "[sign casting]"}},
};

// Needs no members or set-up: the tree takes its folder name from the parameter, so the test body
// builds it.
class FaultCase : public ::testing::TestWithParam<Fault> {};

// Builds a fresh tree for each row, so no fault leaks into the next case and the cases can run in
// any order or on their own. The test is strict both ways: a check that goes silent fails it, and
// so does a check that starts to report something extra about the same fault.
TEST_P(FaultCase, GivesExactlyItsFindings) {
    const Fault& fault = GetParam();
    // A local object, so the folder is also removed when an assertion below leaves the test early.
    CheckerTree tree(fault.name);
    // Stops at the first change that does not apply. Without this a pointer that no longer fits
    // the fixture would leave the tree undamaged, and the case would fail later with a puzzling
    // list of missing findings instead of the message from Apply.
    for (const Change& change : fault.changes) ASSERT_EQ(tree.Apply(change), "");
    // The whole checker runs, not just the check the row is about, which is why side effects of a
    // fault in other checks have to be listed too.
    kuji::content_check::ContentReport report = tree.Check();
    // Compares ordered lists of whole texts, so wording, file, pointer, count and order all
    // matter. A reworded message in the checker therefore needs its rows changed here. Only what
    // Errors returns is compared; anything else the report holds does not affect the result.
    EXPECT_EQ(Texts(report.Errors()), fault.errors);
    // The errors must also turn into a failed result, since a report could list them correctly and
    // still count as passed.
    EXPECT_TRUE(report.Failed(false));
}

// The function at the end names each case after its row instead of its index, which gives
// ContentCheck/FaultCase.GivesExactlyItsFindings/NoScene. A single fault can then be picked with a
// test filter, and the names stay the same when rows are inserted or moved.
INSTANTIATE_TEST_SUITE_P(ContentCheck, FaultCase, ::testing::ValuesIn(kFaults),
                         [](const ::testing::TestParamInfo<Fault>& info) { return std::string(info.param.name); });

}  // namespace
