#pragma once
#include <cstdint>
#include <random>

#include "engine/math/Math.h"

namespace engine {

// The engine generator, one per world (so per engine), seedable. Integers draw from [min, max); reals from [min, max] inclusive.
class Random {
public:
    static void Seed(uint64_t seed);
    static int Range(int minInclusive, int maxExclusive);  // returns min when the range is empty
    static float Range(float minInclusive, float maxInclusive);
    static float Value();  // [0, 1]
    static Vec3 InsideUnitSphere();
    static Vec3 OnUnitSphere();
    static Vec2 InsideUnitCircle();
    static std::mt19937_64& Generator();
};

}  // namespace engine
