#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace quorvel::generator {

// The numbers that Python's random.Random(seed) draws, bit for bit: the demo log was first
// written by a Python script, and its draws keep the committed demo log as it is.
class PythonRandom {
public:
    // Random(seed) for a seed below 2^32.
    explicit PythonRandom(std::uint32_t seed);

    // random(): [0, 1) in 53 bits.
    double Random();
    // uniform(low, high).
    double Uniform(double low, double high) { return low + (high - low) * Random(); }
    // randint(low, high).
    std::int64_t RandInt(std::int64_t low, std::int64_t high) {
        return low + Below(static_cast<std::uint32_t>(high - low + 1));
    }
    // The index that choice() takes from a sequence of `count` elements.
    std::size_t ChoiceIndex(std::size_t count) {
        return static_cast<std::size_t>(Below(static_cast<std::uint32_t>(count)));
    }

private:
    static constexpr std::size_t kStateWords = 624;

    // The Mersenne Twister's next 32 bits.
    std::uint32_t Next();
    // _randbelow(n) for 0 < n < 2^32: the fewest bits that hold n, drawn until below n.
    std::int64_t Below(std::uint32_t n);
    void Twist();

    std::array<std::uint32_t, kStateWords> state_{};
    std::size_t index_ = kStateWords;
};

}  // namespace quorvel::generator
