#pragma once
// A small fixed-seed pseudo-random generator (splitmix64) for the art and sound generators.
// Every generated asset draws its "randomness" from one of these with a constant seed, so two
// runs of a generator write byte-identical files on the same toolchain.

#include <cstdint>

namespace art {

class SeededRng {
public:
    explicit SeededRng(std::uint64_t seed) : state_(seed) {}

    /// Next 64 raw bits.
    std::uint64_t next_u64() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    /// Uniform in [0, 1), 53 bits of resolution.
    double uniform() { return static_cast<double>(next_u64() >> 11) * (1.0 / 9007199254740992.0); }

    /// Uniform in [lo, hi).
    double uniform(double lo, double hi) { return lo + (hi - lo) * uniform(); }

    /// Uniform in [-1, 1).
    double signed_unit() { return uniform() * 2.0 - 1.0; }

private:
    std::uint64_t state_;
};

}  // namespace art
