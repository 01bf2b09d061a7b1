// The combo table: which three-sign codes cast, and what each one places and fires.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "engine/core/Engine.h"
#include "engine/io/Resources.h"
#include "game/player/ComboTable.h"

namespace {

using kuji::ComboTable;

// Checks the combo table from both sides: Find for single codes, Entries for the list as a whole.
// Orders supplies the codes to look up by permuting all the letters, keeping the first three of
// each order and returning the results sorted and without repeats. Four different letters give 24
// codes and three give 6. The later tests compare chosen entries field by field and load a power
// node from the shipped content for each id.
std::vector<std::string> Orders(std::string letters) {
    std::vector<std::string> codes;
    // next_permutation returns false after the highest order, so starting from unsorted letters
    // would miss the lower ones.
    std::sort(letters.begin(), letters.end());
    do codes.push_back(letters.substr(0, 3));
    while (std::next_permutation(letters.begin(), letters.end()));
    std::sort(codes.begin(), codes.end());
    // unique removes only equal neighbours, hence the sort before it. Four different letters give
    // no repeats; with five, each code would turn up twice.
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    return codes;
}

TEST(ComboTable, EveryOrderOfThreeNormalSignsCastsButCad) {
    std::vector<std::string> codes = Orders("ABCD");
    ASSERT_EQ(codes.size(), 24u);
    // Both sides are booleans, so this demands a null result for CAD and an entry for the other 23
    // codes.
    for (const std::string& code : codes) EXPECT_EQ(ComboTable::Find(code) == nullptr, code == "CAD") << code;
}

TEST(ComboTable, EveryOrderOfTheUltimateSignsCastsAndMixedPanelsNever) {
    for (const std::string& code : Orders("EFG")) EXPECT_NE(ComboTable::Find(code), nullptr) << code;
    for (const char* code : {"ABE", "EFA", "GDC", "AEF", "abc", "AB", "ABCD", ""})
        EXPECT_EQ(ComboTable::Find(code), nullptr) << code;
}

TEST(ComboTable, TwentyNineCodesShareTwentyEightPowers) {
    std::set<std::string_view> codes;
    std::set<int> ids;
    for (const ComboTable::Entry& entry : ComboTable::Entries()) {
        codes.insert(entry.code);
        ids.insert(entry.powerId);
    }
    EXPECT_EQ(codes.size(), 29u);
    // One id fewer than codes, because BDA and DAC both use power 7. Their skills differ, so an id
    // alone does not tell which skill is cast.
    EXPECT_EQ(ids.size(), 28u);
    EXPECT_FALSE(ids.count(23) || ids.count(24));
}

TEST(ComboTable, EntriesReadAsTheirCasts) {
    struct Case {
        const char* code;
        int powerId;
        const char* placeholder;
        const char* skill;
    };
    const Case cases[] = {
        {"ABC", 1, "FireBall", "FireBall"},
        {"CBA", 2, "LaserPlaceHolder", "Laser"},
        {"BDA", 7, "none", "InvokeBugQueen"},
        {"DAC", 7, "none", "BlackHole"},
        {"CBD", 19, "KunaisPlaceHolder", "KunaiRain"},
        {"BAD", 22, "none", "Boost"},
        {"FEG", 30, "none", "UltimateMutation"},
    };
    for (const Case& c : cases) {
        const ComboTable::Entry* entry = ComboTable::Find(c.code);
        ASSERT_NE(entry, nullptr) << c.code;
        EXPECT_EQ(entry->powerId, c.powerId) << c.code;
        EXPECT_EQ(entry->placeholder, c.placeholder) << c.code;
        EXPECT_EQ(entry->skill, c.skill) << c.code;
    }
}

// The shipped content has a power object for every id the table uses.
TEST(ComboTable, ShippedContentHasEveryPowerObject) {
    engine::Resources resources{std::filesystem::path(KUJI_CONTENT_DIR)};
    for (const ComboTable::Entry& entry : ComboTable::Entries()) {
        std::string path = "Powers/Power" + std::to_string(entry.powerId);
        engine::Node* power = resources.Load<engine::Node>(path);
        ASSERT_NE(power, nullptr) << path;
        EXPECT_FALSE(power->ActiveSelf()) << path;
    }
}

}  // namespace
