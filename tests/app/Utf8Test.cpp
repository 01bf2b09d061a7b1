/*
 * Runs DecodeUtf8 over a table of byte strings and compares the code points it returns with the
 * expected ones.
 */
#include "app/Utf8.h"

#include <gtest/gtest.h>

namespace kuji::app {
namespace {

struct Utf8Case {
    const char* name;
    std::string bytes;
    std::vector<uint32_t> expected;
};

TEST(AppUtf8, DecodesTextAndReplacesEveryMalformedByte) {
    const uint32_t R = 0xFFFD;
    const Utf8Case cases[] = {
        {"ascii", "Ab 1", {'A', 'b', ' ', '1'}},
        {"cjk", "不谢谢", {0x4E0D, 0x8C22, 0x8C22}},
        {"two and four bytes", "\xC3\xA9\xF0\x9F\x98\x80", {0xE9, 0x1F600}},
        {"stray continuation", "a\x80z", {'a', R, 'z'}},
        {"truncated at the end", "a\xE4\xB8", {'a', R, R}},
        {"overlong slash", "\xC0\xAF", {R, R}},
        {"surrogate", "\xED\xA0\x80", {R, R, R}},
        {"past U+10FFFF", "\xF4\x90\x80\x80", {R, R, R, R}},
        {"invalid lead", "\xFF!", {R, '!'}},
    };
    // Replacement goes byte by byte, not by sequence: "a\xE4\xB8" lacks its third byte, so the
    // lead and the continuation give one U+FFFD apiece.
    for (const Utf8Case& c : cases) EXPECT_EQ(DecodeUtf8(c.bytes), c.expected) << c.name;
}

}  // namespace
}  // namespace kuji::app
