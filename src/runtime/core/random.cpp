#include "runtime/core/random.h"

namespace rt {

Random::Random(std::uint64_t seed) { this->seed(seed); }

void Random::seed(std::uint64_t seed) {
    std::seed_seq seq{static_cast<std::uint32_t>(seed), static_cast<std::uint32_t>(seed >> 32)};
    engine_.seed(seq);
    draws_ = 0;
}

std::uint32_t Random::below(std::uint32_t bound) {
    // Rejection sampling keeps the draw uniform: values in the incomplete last block of
    // `bound` are thrown away and drawn again.
    const std::uint32_t limit = static_cast<std::uint32_t>(-bound) % bound;
    for (;;) {
        std::uint32_t r = static_cast<std::uint32_t>(engine_());
        if (r >= limit) return r % bound;
    }
}

int Random::range(int first, int second) {
    ++draws_;
    if (first == second) return first;
    if (first < second) {
        auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(second) - first);
        return static_cast<int>(first + static_cast<std::int64_t>(below(span)));
    }
    auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(first) - second);
    return static_cast<int>(first - static_cast<std::int64_t>(below(span)));
}

float Random::range(float min, float max) {
    ++draws_;
    // 24 random bits give every float step of the unit interval, both ends included.
    float t = static_cast<float>(below((1u << 24) + 1)) / static_cast<float>(1u << 24);
    return min + (max - min) * t;
}

std::uint64_t Random::entropy_seed() {
    std::random_device rd;
    return (static_cast<std::uint64_t>(rd()) << 32) ^ rd();
}

}  // namespace rt
