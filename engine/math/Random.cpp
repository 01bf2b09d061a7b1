/*
 * Draws numbers and points from one shared generator, so each draw shifts the results of later
 * ones. The sphere and circle functions retry until a point fits, using a varying number of draws;
 * a fixed seed repeats results only if the calls come in the same order.
 */
#include "engine/math/Random.h"

#include <chrono>
#include <cmath>

#include "engine/core/EngineLocal.h"

namespace engine {

namespace {
// Made when a world first draws, from the clock until seeded.
struct Generator {
    std::mt19937_64 engine{static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count())};
};
EngineLocal<Generator> generator;
}  // namespace

std::mt19937_64& Random::Generator() { return generator.Value().engine; }

void Random::Seed(uint64_t seed) { Generator().seed(seed); }

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // The distribution includes both ends, hence the minus 1.
    std::uniform_int_distribution<int> distribution(minInclusive, maxExclusive - 1);
    return distribution(Generator());
}

float Random::Range(float minInclusive, float maxInclusive) {
    if (maxInclusive < minInclusive) std::swap(minInclusive, maxInclusive);
    // 24 random bits mapped onto [0, 1] with both ends reachable.
    uint64_t bits = Generator()() >> 40;
    // A float holds 24-bit integers exactly, so the largest draw divides to exactly 1.
    float unit = static_cast<float>(bits) / static_cast<float>((1u << 24) - 1);
    return minInclusive + (maxInclusive - minInclusive) * unit;
}

float Random::Value() { return Range(0.0f, 1.0f); }

Vec3 Random::InsideUnitSphere() {
    for (;;) {
        Vec3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        // Rejecting the cube's corners keeps the density even; about 1.9 tries are needed on
        // average.
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

Vec3 Random::OnUnitSphere() {
    for (;;) {
        Vec3 p = InsideUnitSphere();
        float length = glm::length(p);
        // Points very near the centre are redrawn, since dividing by a tiny length would magnify
        // rounding or divide by zero.
        if (length > 1e-3f) return p / length;
    }
}

Vec2 Random::InsideUnitCircle() {
    for (;;) {
        Vec2 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

}  // namespace engine
