#include <gtest/gtest.h>

#include <filesystem>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "engine/core/JsonQuickReader.h"
#include "engine/core/JsonText.h"

namespace {

using engine::JsonQuickReader;
using Json = nlohmann::json;

constexpr size_t kDepth = engine::JsonText::kMaxDepth;

// Equal values of equal kinds all the way down (the library's == calls 1 and 1u equal).
bool Same(const Json& a, const Json& b) {
    if (a.type() != b.type()) return false;
    if (a.is_object()) {
        if (a.size() != b.size()) return false;
        for (auto it = a.begin(), other = b.begin(); it != a.end(); ++it, ++other)
            if (it.key() != other.key() || !Same(it.value(), other.value())) return false;
        return true;
    }
    if (a.is_array()) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (!Same(a[i], b[i])) return false;
        return true;
    }
    if (a.is_number_float()) return std::memcmp(a.get_ptr<const double*>(), b.get_ptr<const double*>(), sizeof(double)) == 0;
    return a == b;
}

// The library's own reading, comments allowed; discarded when it refuses the text.
Json Library(const std::string& text) { return Json::parse(text, nullptr, false, true); }

// What the quick reader takes, the library takes too and reads the same; what the library
// refuses, the quick reader refuses.
void ExpectAgrees(const std::string& text) {
    Json quick;
    const bool taken = JsonQuickReader::Read(text, quick, kDepth);
    Json library = Library(text);
    if (taken) {
        ASSERT_FALSE(library.is_discarded()) << "taken but the library refuses: " << text;
        ASSERT_TRUE(Same(quick, library)) << text << "\nquick:   " << quick.dump() << "\nlibrary: " << library.dump();
    }
    // Refusing good text costs only time: the full parser reads it again.
}

TEST(JsonQuickReader, ReadsWhatTheLibraryReadsAndRefusesWhatItRefuses) {
    const std::string cases[] = {
        // numbers: kinds, limits, malformed
        "0", "-0", "7", "-7", "1.5", "-1.5e3", "1E5", "1e-5", "2.5E+2", "0.0", "-0.0",
        "18446744073709551615", "18446744073709551616", "-9223372036854775808", "-9223372036854775809",
        "1e308", "1e400", "1e-400", "4.9e-324", "0.1", "123456789012345678901234567890.5",
        "01", "1.", ".5", "-", "+1", "1e", "1e+", "--1", "0x10", "1.5.2",
        // strings: escapes, UTF-8, control characters
        R"("")", R"("plain")", R"("a\"b\\c\/d\b\f\n\r\t")", R"("\u00e9\u4e2d")", R"("\ud83d\ude00")",
        R"("\ud83d")", R"("\ude00")", R"("\ud83dx")", R"("\u12")", R"("\uZZZZ")", R"("\x")", R"("\u0000")",
        "\"caf\xC3\xA9\"", "\"\xE4\xB8\xAD\"", "\"\xF0\x9F\x98\x80\"", "\"\xC0\x80\"", "\"\xC3\"",
        "\"\xED\xA0\x80\"", "\"\xF4\x90\x80\x80\"", "\"\xE0\x80\x80\"", "\"\xF0\x80\x80\x80\"", "\"\xFF\"",
        "\"tab\there\"", "\"new\nline\"", "\"unterminated", "\"\x7F\"",
        // literals and structure
        "true", "false", "null", "tru", "nul", "truex", "[true,false,null]", "{}", "[]", " [ ] ", "",
        "   ", "[1,]", "{\"a\":1,}", "{\"a\" 1}", "{\"a\":}", "{1:2}", "[1 2]", "{\"a\":1}}", "[1]x",
        R"({"b": 2, "a": [1, {"c": null}], "d": "e"})", R"({"a": 1, "a": 2})", "[1]\0", "{\"a\":\0}",
        // comments
        "// lead\n[1]", "[1] // tail", "[1] /* tail */", "/* a */ {/* b */\"k\" /* c */: /* d */ 1 /* e */}",
        "[1, // one\n 2]", "[1] /* open", "[1] / 2", "/", "[1]\r// x\r", "// only", "/**/0", "[1] //\0x",
    };
    for (const std::string& text : cases) ExpectAgrees(text);
}

TEST(JsonQuickReader, KeepsTheKindsTheLibraryGivesNumbers) {
    Json out;
    ASSERT_TRUE(JsonQuickReader::Read("[7, -7, -0, 1.0, 18446744073709551615, -9223372036854775808]", out, kDepth));
    EXPECT_TRUE(out[0].is_number_unsigned());
    EXPECT_TRUE(out[1].is_number_integer() && !out[1].is_number_unsigned());
    EXPECT_TRUE(out[2].is_number_integer() && !out[2].is_number_unsigned());
    EXPECT_TRUE(out[3].is_number_float());
    EXPECT_EQ(out[4].get<std::uint64_t>(), 18446744073709551615ull);
    EXPECT_EQ(out[5].get<std::int64_t>(), INT64_MIN);
}

// What it leaves to the full parser comes back from JsonText with that parser's own answer.
TEST(JsonQuickReader, LeavesRepeatedKeysDeepNestingAndOutsizeNumbersToTheFullParser) {
    Json out;
    EXPECT_FALSE(JsonQuickReader::Read(R"({"a": 1, "a": 2})", out, kDepth));
    EXPECT_FALSE(JsonQuickReader::Read("18446744073709551616", out, kDepth));
    EXPECT_FALSE(JsonQuickReader::Read("1e400", out, kDepth));
    EXPECT_TRUE(JsonQuickReader::Read(std::string(kDepth, '[') + std::string(kDepth, ']'), out, kDepth));
    EXPECT_FALSE(JsonQuickReader::Read(std::string(kDepth + 1, '[') + std::string(kDepth + 1, ']'), out, kDepth));

    EXPECT_EQ(engine::JsonText::Parse("18446744073709551616", out), "");
    EXPECT_TRUE(out.is_number_float());
    EXPECT_NE(engine::JsonText::Parse(std::string(kDepth + 1, '[') + std::string(kDepth + 1, ']'), out), "");
    EXPECT_EQ(engine::JsonText::Parse("[1, 2", out).rfind("invalid JSON at line 1, column ", 0), 0u);
}

// Random damage to a document that uses every construct: whatever the quick reader takes, the
// library reads the same.
TEST(JsonQuickReader, AgreesWithTheLibraryOnDamagedText) {
    const std::string original =
        "// a map\n{\"name\": \"Map\\u00e9 \xC3\xA9\", \"position\": [1.5, -2, 3e2], \"count\": 18446744073709551615,\n"
        " /* nodes */ \"children\": [{\"active\": true, \"tag\": null, \"scale\": [0.5, 0.25, -0.0]}, []], \"k\": {}}";
    std::mt19937 random(15);
    const char alphabet[] = "{}[]:,\"\\/*-+.eE0123456789 \n\tutrfn\xC3\xA9\x80";
    for (int round = 0; round < 4000; ++round) {
        std::string text = original;
        const int edits = 1 + static_cast<int>(random() % 3);
        for (int e = 0; e < edits; ++e) {
            const size_t at = random() % text.size();
            const char c = alphabet[random() % (sizeof(alphabet) - 1)];
            switch (random() % 3) {
                case 0: text[at] = c; break;
                case 1: text.insert(text.begin() + static_cast<std::ptrdiff_t>(at), c); break;
                default: text.erase(at, 1); break;
            }
        }
        ExpectAgrees(text);
        if (HasFatalFailure()) return;
    }
}

// Every shipped content file reads quickly and to the same document as with the library.
TEST(JsonQuickReader, ReadsEveryContentFileAsTheLibraryDoes) {
    size_t files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(KUJI_CONTENT_DIR)) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream stream(entry.path(), std::ios::binary);
        std::ostringstream buffer;
        buffer << stream.rdbuf();
        Json quick;
        ASSERT_TRUE(JsonQuickReader::Read(buffer.str(), quick, kDepth)) << entry.path();
        ASSERT_TRUE(Same(quick, Library(buffer.str()))) << entry.path();
        ++files;
    }
    EXPECT_GT(files, 0u);
}

}  // namespace
