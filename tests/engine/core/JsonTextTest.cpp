#include <gtest/gtest.h>

#include <string>

#include "engine/core/JsonText.h"

namespace {

// {"k0": 0, "k1": 1, ...} with `count` keys, then the extra text inside the braces.
std::string ObjectOf(int count, const std::string& extra = "") {
    std::string text = "{";
    for (int i = 0; i < count; ++i) text += (i ? ", " : "") + ("\"k" + std::to_string(i) + "\": " + std::to_string(i));
    return text + extra + "}";
}

struct KeyCase {
    const char* name;
    std::string text;
    std::string problem;  // empty: parses
};

// Repeated keys are found in small and in large objects, at any depth, and in objects that
// follow others at the same depth (whose keys must not count).
TEST(JsonTextTest, RepeatedKeysAreFoundInObjectsSmallAndLarge) {
    const KeyCase cases[] = {
        {"small", R"({"a": 1, "b": 2})", ""},
        {"small twice", R"({"a": 1, "b": 2, "a": 3})", "invalid JSON: the key \"a\" appears twice in the object at the top"},
        {"large", ObjectOf(100), ""},
        {"large twice", ObjectOf(100, ", \"k3\": 7"), "invalid JSON: the key \"k3\" appears twice in the object at the top"},
        {"siblings share names", R"({"list": [{"a": 1}, {"a": 2}], "b": {"a": 3}})", ""},
        {"nested twice", R"({"list": [{"a": 1}, {"a": 2, "a": 3}]})",
         "invalid JSON: the key \"a\" appears twice in the object at /list/1"},
        {"large nested twice", "{\"x\": {\"y\": " + ObjectOf(40, ", \"k39\": 0") + "}}",
         "invalid JSON: the key \"k39\" appears twice in the object at /x/y"},
    };
    for (const KeyCase& c : cases) {
        nlohmann::json out;
        EXPECT_EQ(engine::JsonText::Parse(c.text, out), c.problem) << c.name;
        EXPECT_EQ(out.is_null(), !c.problem.empty()) << c.name;
    }
}

TEST(JsonTextTest, ALargeObjectKeepsEveryKeyAndValue) {
    nlohmann::json out;
    ASSERT_EQ(engine::JsonText::Parse(ObjectOf(100), out), "");
    ASSERT_EQ(out.size(), 100u);
    EXPECT_EQ(out["k0"], 0);
    EXPECT_EQ(out["k99"], 99);
}

}  // namespace
