#pragma once
// Misuse stops a debug build where it happens and, in a release build, logs an error and is refused.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/core/Log.h"

namespace test {

// True when a misuse line naming `fragment` was logged after the first `from` lines.
inline bool MisuseLoggedSince(size_t from, std::string_view fragment) {
    const auto& lines = engine::Log::Lines();
    for (size_t i = from; i < lines.size(); ++i)
        if (lines[i].level == engine::Log::Level::Error && lines[i].text.rfind("misuse: ", 0) == 0 &&
            lines[i].text.find(fragment) != std::string::npos)
            return true;
    return false;
}

}  // namespace test

#ifdef NDEBUG
#define EXPECT_MISUSE(statement, fragment)                                            \
    do {                                                                              \
        const size_t linesBefore = engine::Log::Lines().size();                       \
        statement;                                                                    \
        EXPECT_TRUE(test::MisuseLoggedSince(linesBefore, fragment)) << "no misuse line: " << (fragment); \
    } while (0)
#else
#define EXPECT_MISUSE(statement, fragment) EXPECT_DEATH(statement, fragment)
#endif
