#pragma once

#include <cstdint>

namespace quorvel::generator {

// splitmix64: fast, and good enough for a log to look irregular. The generated logs' bytes
// depend on its sequence.
struct SplitMixRandom {
    std::uint64_t state;

    std::uint64_t Next() {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // Uniform in [low, high].
    std::int64_t Between(std::int64_t low, std::int64_t high) {
        const auto width = static_cast<std::uint64_t>(high - low) + 1;
        return low + static_cast<std::int64_t>(Next() % width);
    }

    bool Chance(int percent) { return Between(0, 99) < percent; }
};

}  // namespace quorvel::generator
