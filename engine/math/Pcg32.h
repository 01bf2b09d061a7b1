#pragma once
#include <cstdint>
#include <limits>

namespace engine {

// A small, fast random generator (the PCG32 permuted congruential generator, 8 bytes of state),
// for things that draw often and are made in numbers, such as particle systems. It meets the
// standard's uniform random bit generator requirements, so the <random> distributions take it.
class Pcg32 {
public:
    using result_type = uint32_t;

    Pcg32() { seed(0); }
    explicit Pcg32(uint64_t value) { seed(value); }

    void seed(uint64_t value) {
        state_ = 0;
        (*this)();
        state_ += value;
        (*this)();
    }

    result_type operator()() {
        const uint64_t old = state_;
        state_ = old * kMultiplier + kIncrement;
        const auto shifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
        const auto rotation = static_cast<uint32_t>(old >> 59u);
        return (shifted >> rotation) | (shifted << ((32u - rotation) & 31u));
    }

    static constexpr result_type min() { return 0; }
    static constexpr result_type max() { return std::numeric_limits<result_type>::max(); }

private:
    static constexpr uint64_t kMultiplier = 6364136223846793005ull;
    static constexpr uint64_t kIncrement = 1442695040888963407ull;
    uint64_t state_ = 0;
};

}  // namespace engine
