/*
 * Reproduces Python's generator, the Mersenne Twister MT19937. The constructor spreads the seed
 * over the state words; Next hands them out one by one, scrambled, and calls Twist for a new set
 * when they run out. Random and Below build on Next, and the number of words each takes is part of
 * the sequence.
 */
#include "log_generator/python_random.h"

#include <bit>

namespace quorvel::generator {

PythonRandom::PythonRandom(std::uint32_t seed) {
    // init_by_array with the one key word that a small seed gives.
    state_[0] = 19650218u;
    for (std::size_t i = 1; i < kStateWords; ++i) {
        state_[i] =
            1812433253u * (state_[i - 1] ^ (state_[i - 1] >> 30)) + static_cast<std::uint32_t>(i);
    }
    std::size_t i = 1;
    for (std::size_t k = kStateWords; k > 0; --k) {
        state_[i] = (state_[i] ^ ((state_[i - 1] ^ (state_[i - 1] >> 30)) * 1664525u)) + seed;
        if (++i >= kStateWords) {
            // Word 0 takes the last word's value, so that word 1 is mixed with its true
            // predecessor when the index wraps.
            state_[0] = state_[kStateWords - 1];
            i = 1;
        }
    }
    for (std::size_t k = kStateWords - 1; k > 0; --k) {
        state_[i] = (state_[i] ^ ((state_[i - 1] ^ (state_[i - 1] >> 30)) * 1566083941u)) -
                    static_cast<std::uint32_t>(i);
        if (++i >= kStateWords) {
            state_[0] = state_[kStateWords - 1];
            i = 1;
        }
    }
    // Makes sure the state is not all zero, from which Twist would yield only zeros.
    state_[0] = 0x80000000u;
}

void PythonRandom::Twist() {
    constexpr std::size_t kShift = 397;
    // Works in place and in this order: later words are built from ones already renewed in this
    // pass.
    for (std::size_t i = 0; i < kStateWords; ++i) {
        const std::uint32_t y =
            (state_[i] & 0x80000000u) | (state_[(i + 1) % kStateWords] & 0x7fffffffu);
        state_[i] = state_[(i + kShift) % kStateWords] ^ (y >> 1) ^ ((y & 1u) ? 0x9908b0dfu : 0u);
    }
    index_ = 0;
}

std::uint32_t PythonRandom::Next() {
    if (index_ >= kStateWords) {
        Twist();
    }
    std::uint32_t y = state_[index_++];
    // Scrambles the output only; the stored state stays as it was.
    y ^= y >> 11;
    y ^= (y << 7) & 0x9d2c5680u;
    y ^= (y << 15) & 0xefc60000u;
    y ^= y >> 18;
    return y;
}

double PythonRandom::Random() {
    const std::uint32_t high = Next() >> 5;
    const std::uint32_t low = Next() >> 6;
    // Joins 27 high and 26 low bits into a 53-bit number and divides it by 2^53.
    return (high * 67108864.0 + low) * (1.0 / 9007199254740992.0);
}

std::int64_t PythonRandom::Below(std::uint32_t n) {
    const int bits = std::bit_width(n);
    std::uint32_t r;
    do {
        // For n = 6 three bits give 0 to 7, and 6 or 7 is drawn again. A remainder would favour
        // small results and break the match with Python.
        r = Next() >> (32 - bits);
    } while (r >= n);
    return r;
}

}  // namespace quorvel::generator
