// The small generator behind particle draws: one sequence per seed, different seeds apart, and
// draws spread over the whole 32-bit range (a broken rotation shows as stuck bits or a skewed mean).
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "engine/math/Pcg32.h"

namespace {

std::vector<uint32_t> Draws(uint64_t seed, int count) {
    engine::Pcg32 generator(seed);
    std::vector<uint32_t> out;
    for (int i = 0; i < count; ++i) out.push_back(generator());
    return out;
}

TEST(Pcg32, OneSequencePerSeed) {
    EXPECT_EQ(Draws(7, 100), Draws(7, 100));
    engine::Pcg32 reseeded(99);
    reseeded();
    reseeded.seed(7);
    EXPECT_EQ(reseeded(), Draws(7, 1).front());
    for (uint64_t other : {0ull, 1ull, 8ull, 1ull << 40})
        EXPECT_NE(Draws(7, 100), Draws(other, 100)) << other;
}

TEST(Pcg32, DrawsCoverTheRange) {
    engine::Pcg32 generator(12345);
    const int count = 20000;
    uint32_t anyOnes = 0, anyZeros = 0;
    double sum = 0.0;
    for (int i = 0; i < count; ++i) {
        uint32_t value = generator();
        anyOnes |= value;
        anyZeros |= ~value;
        sum += value / 4294967296.0;
    }
    EXPECT_EQ(anyOnes, 0xffffffffu) << "a bit never set";
    EXPECT_EQ(anyZeros, 0xffffffffu) << "a bit never clear";
    EXPECT_NEAR(sum / count, 0.5, 0.01);
    // The standard distributions take it.
    std::uniform_int_distribution<int> die(1, 6);
    std::vector<int> faces(7, 0);
    for (int i = 0; i < 6000; ++i) ++faces[die(generator)];
    for (int face = 1; face <= 6; ++face) EXPECT_NEAR(faces[face], 1000, 150) << face;
}

}  // namespace
