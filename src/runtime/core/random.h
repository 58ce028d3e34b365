#pragma once
// The one shared random generator of a running app.
//
// The runtime seeds it (from the command line's --seed, else from the system's entropy); game
// code only draws from it. The mapping from the raw generator to a range is our own, so a seed
// gives the same draws on every standard library.

#include <cstdint>
#include <random>

namespace rt {

class Random {
public:
    explicit Random(std::uint64_t seed = 0);

    /// Reseeds the generator and clears the draw count.
    void seed(std::uint64_t seed);

    /// A whole number from `first` (inclusive) towards `second` (exclusive), uniformly.
    /// range(0, 78) gives 0..77. With reversed bounds the same rule holds: range(-25, -105)
    /// gives -25 down to -104, so -25 can be drawn and -105 cannot. Equal bounds give `first`.
    int range(int first, int second);

    /// A float in [min, max], uniformly (both ends possible).
    float range(float min, float max);

    /// How many draws have been made since the last seeding.
    std::uint64_t draw_count() const { return draws_; }

    /// A fresh seed from the system's entropy source.
    static std::uint64_t entropy_seed();

private:
    std::uint32_t below(std::uint32_t bound);  // uniform in [0, bound), bound > 0

    std::mt19937 engine_;
    std::uint64_t draws_ = 0;
};

}  // namespace rt
