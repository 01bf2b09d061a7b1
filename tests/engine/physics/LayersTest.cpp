// The layer table and collision matrix read from content.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"

namespace {

using engine::Layers;

// GoogleTest constructs the fixture anew for each test, so a table loaded by one test does not
// carry over to the next. The engine is not passed to the static Layers calls; it is held here for
// the table they work on.
class PhysicsLayersTest : public ::testing::Test {
protected:
    engine::Engine engine;  // its own layer table
};

TEST_F(PhysicsLayersTest, TheGameContentNamesEveryLayerItUses) {
    auto errors = Layers::LoadContent(KUJI_CONTENT_DIR);
    // Reported without stopping, so one run shows every content error along with any missing
    // names.
    for (const auto& error : errors) ADD_FAILURE() << error.ToString();
    for (const char* name : {"Default", "Enemy", "Decors", "Player", "PlayerSkill", "Ground", "UI"}) {
        int layer = Layers::NameToLayer(name);
        EXPECT_GE(layer, 0) << name;
        EXPECT_EQ(Layers::LayerToName(layer), name);
    }
    EXPECT_EQ(Layers::NameToLayer("Default"), 0);
    EXPECT_FALSE(Layers::Collide(Layers::NameToLayer("Player"), Layers::NameToLayer("PlayerSkill")));
    EXPECT_TRUE(Layers::Collide(Layers::NameToLayer("PlayerSkill"), Layers::NameToLayer("Enemy")));
}

TEST_F(PhysicsLayersTest, NamesMasksAndMatrix) {
    // A name's place in the array is its layer number, and the empty string still takes one:
    // Default is 0, A is 2 and B is 3.
    ASSERT_TRUE(Layers::LoadText(R"({"layers": ["Default", "", "A", "B"], "ignore": [["A", "B"], ["B", "B"]]})", "t").empty());
    EXPECT_EQ(Layers::NameToLayer("B"), 3);
    EXPECT_EQ(Layers::NameToLayer(""), -1) << "unnamed layers are not found by the empty name";
    EXPECT_EQ(Layers::NameToLayer("Missing"), -1);
    EXPECT_EQ(Layers::LayerToName(1), "");
    EXPECT_EQ(Layers::LayerToName(40), "");
    // Each name sets the bit of its layer: 1 << 2 for A and 1 << 3 for B. On the next line the
    // unknown name adds no bit.
    EXPECT_EQ(Layers::GetMask("A", "B"), 0b1100u);
    EXPECT_EQ(Layers::GetMask("A", std::string("Missing")), 0b0100u);
    EXPECT_FALSE(Layers::Collide(2, 3));
    // The pair is listed once, as A then B, but must hold in both orders.
    EXPECT_FALSE(Layers::Collide(3, 2));
    EXPECT_FALSE(Layers::Collide(3, 3));
    EXPECT_TRUE(Layers::Collide(2, 2));
    EXPECT_TRUE(Layers::Collide(0, 3));
    EXPECT_FALSE(Layers::Collide(0, 32));
    // B ignores A and itself, so bits 2 and 3 are clear while bits 0 and 1 stay set. Only the four
    // layers of this table are compared.
    EXPECT_EQ(Layers::CollisionMask(3) & 0b1111u, 0b0011u);
    uint64_t version = Layers::Version();
    Layers::SetCollision(2, 3, true);
    EXPECT_TRUE(Layers::Collide(3, 2));
    EXPECT_NE(Layers::Version(), version);
}

struct BadContent {
    const char* name;
    const char* text;
    // The complete list in the order reported; an extra, missing or reordered error fails the
    // case.
    std::vector<std::string> errors;
    const char* keptName;  // a layer that must still be there
};
// GoogleTest finds this through the type's namespace and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const BadContent& c, std::ostream* out) { *out << c.name; }

class PhysicsLayersErrorTest : public PhysicsLayersTest, public ::testing::WithParamInterface<BadContent> {};

TEST_P(PhysicsLayersErrorTest, NamesFileAndFieldAndKeepsTheRest) {
    const BadContent& c = GetParam();
    auto errors = Layers::LoadText(c.text, "content/Physics.json");
    std::vector<std::string> texts;
    for (const auto& error : errors) texts.push_back(error.ToString());
    EXPECT_EQ(texts, c.errors);
    // Errors must not cost the valid entries: NameNotAString still finds the "Enemy" that follows
    // the bad entry. Where no names can be read, as in NotJson, "Default" has to be there already.
    EXPECT_GE(Layers::NameToLayer(c.keptName), 0) << c.keptName;
}

// Paths in the errors count from zero, so /ignore/2 is the third entry. TooManyLayers lists 33
// names, and the one it must keep, "31", sits in the last valid slot. NotJson expects the parser's
// own wording, so a change of parser can alter that text. The case names become test names, so
// they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsLayersErrorTest,
    ::testing::Values(
        BadContent{"PairNotAnArray", R"({"layers": ["Default", "Enemy"], "ignore": [["Default", "Enemy"], ["Enemy", "Enemy"], 5]})",
                   {"content/Physics.json: /ignore/2: expected a pair of layer names, got 5"}, "Enemy"},
        BadContent{"PairOfThree", R"({"layers": ["Default"], "ignore": [["Default", "Default", "Default"]]})",
                   {"content/Physics.json: /ignore/0: expected a pair of layer names, got an array"}, "Default"},
        BadContent{"UnknownLayerInPair", R"({"layers": ["Default", "Enemy"], "ignore": [["Enemy", "Ennemy"]]})",
                   {"content/Physics.json: /ignore/0/1: unknown layer \"Ennemy\""}, "Enemy"},
        BadContent{"NameNotAString", R"({"layers": ["Default", 3, "Enemy"]})",
                   {"content/Physics.json: /layers/1: expected a layer name, got 3"}, "Enemy"},
        BadContent{"DuplicateName", R"({"layers": ["Default", "Enemy", "Enemy"]})",
                   {"content/Physics.json: /layers/2: layer name \"Enemy\" is already layer 1"}, "Enemy"},
        BadContent{"TooManyLayers",
                   R"({"layers": ["Default","1","2","3","4","5","6","7","8","9","10","11","12","13","14","15","16",
                       "17","18","19","20","21","22","23","24","25","26","27","28","29","30","31","32"]})",
                   {"content/Physics.json: /layers: expected at most 32 layer names, got 33"}, "31"},
        BadContent{"MissingLayersAndStrayField", R"({"layer": []})",
                   {"content/Physics.json: /layers: missing: expected an array of layer names",
                    "content/Physics.json: /layer: unknown field"},
                   "Default"},
        BadContent{"NotJson", "{\"layers\": [",
                   {"content/Physics.json: invalid JSON at line 1, column 12: syntax error while parsing value - "
                    "unexpected end of input; expected '[', '{', or a literal"},
                   "Default"},
        BadContent{"NotAnObject", "[1, 2]",
                   {"content/Physics.json: expected an object with \"layers\" and \"ignore\", got an array"},
                   "Default"}),
    [](const auto& info) { return std::string(info.param.name); });

// Shares the parameterized fixture but runs once without a parameter, so GetParam must not be
// called here.
TEST_F(PhysicsLayersErrorTest, AnUnreadableFileKeepsTheTable) {
    ASSERT_TRUE(Layers::LoadText(R"({"layers": ["Default", "Enemy"]})", "t").empty());
    // The first argument is the path to open and the second the name that errors show, which is
    // why the message does not mention /nonexistent.
    auto errors = Layers::LoadFile("/nonexistent/Physics.json", "content/Physics.json");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].ToString(), "content/Physics.json: cannot be read");
    // Layer 1 was named by the load above, so finding it shows that the failed read did not reset
    // the table.
    EXPECT_EQ(Layers::NameToLayer("Enemy"), 1);
}

}  // namespace
