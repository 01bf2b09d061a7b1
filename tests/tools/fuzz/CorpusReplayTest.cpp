#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/fuzz/ContentFuzz.h"

namespace kuji::fuzz {
void PrintTo(ContentFuzz::Kind kind, std::ostream* out) { *out << ContentFuzz::NameOf(kind); }
}  // namespace kuji::fuzz

namespace {

namespace fs = std::filesystem;
using kuji::fuzz::ContentFuzz;

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<fs::path> KeptInputs(ContentFuzz::Kind kind) {
    std::vector<fs::path> files;
    std::error_code error;
    for (fs::directory_iterator it(fs::path(KUJI_FIXTURES_DIR) / "fuzz" / ContentFuzz::NameOf(kind), error), end;
         !error && it != end; it.increment(error))
        if (it->is_regular_file(error)) files.push_back(it->path());
    std::sort(files.begin(), files.end());
    return files;
}

class CorpusReplay : public ::testing::TestWithParam<ContentFuzz::Kind> {
protected:
    size_t Replay(const fs::path& file) {
        std::string bytes = ReadAll(file);
        return fuzz.Run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
    ContentFuzz fuzz{GetParam()};
};

// The seeds load as the game loads them; sound patches and string tables stand alone, so they
// load without an error (the others name assets the scratch root does not hold).
TEST_P(CorpusReplay, ShippedSeedsLoad) {
    std::vector<fs::path> seeds = ContentFuzz::SeedFiles(GetParam(), KUJI_CONTENT_DIR);
    ASSERT_FALSE(seeds.empty());
    const bool standsAlone = GetParam() == ContentFuzz::Kind::Sound || GetParam() == ContentFuzz::Kind::Strings;
    for (const fs::path& seed : seeds) {
        size_t errors = Replay(seed);
        if (standsAlone) {
            EXPECT_EQ(errors, 0u) << seed;
        }
    }
}

// Kept inputs give content errors, never a crash (the sanitizer build sees the rest).
TEST_P(CorpusReplay, KeptInputsAreRefusedCleanly) {
    std::vector<fs::path> inputs = KeptInputs(GetParam());
    ASSERT_FALSE(inputs.empty());
    for (const fs::path& input : inputs) EXPECT_GT(Replay(input), 0u) << input;
}

INSTANTIATE_TEST_SUITE_P(Kinds, CorpusReplay, ::testing::ValuesIn(ContentFuzz::AllKinds()),
                         [](const ::testing::TestParamInfo<ContentFuzz::Kind>& info) {
                             return std::string(ContentFuzz::NameOf(info.param));
                         });

}  // namespace
