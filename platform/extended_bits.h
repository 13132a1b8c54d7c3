#pragma once

#include <cstdint>
#include <cstring>

namespace quorvel {

// Direct access to the fields of the x87 extended format (64-bit significand with its integer
// bit, 15-bit biased exponent, sign): frexp and ldexp on long double cost more than the
// rounding they would serve on the paths that run for every call of a log.

constexpr int kExtendedBias = 16383;

// |value| = significand x 2^power, for a finite value.
struct ExtendedMagnitude {
    std::uint64_t significand;
    int power;
};

inline ExtendedMagnitude MagnitudeOf(long double value) {
    std::uint64_t significand = 0;
    std::uint16_t signAndExponent = 0;
    std::memcpy(&significand, &value, sizeof significand);
    std::memcpy(&signAndExponent, reinterpret_cast<const char*>(&value) + sizeof significand,
                sizeof signAndExponent);
    const int biased = signAndExponent & 0x7FFF;
    // Subnormals share the smallest normal exponent, without the integer bit.
    return {significand, (biased == 0 ? 1 : biased) - kExtendedBias - 63};
}

// The normal value significand x 2^power; the significand's bit 63 must be set.
inline long double NormalExtended(std::uint64_t significand, int power, bool negative) {
    const auto signAndExponent =
        static_cast<std::uint16_t>((power + 63 + kExtendedBias) | (negative ? 0x8000 : 0));
    long double value = 0;
    std::memcpy(&value, &significand, sizeof significand);
    std::memcpy(reinterpret_cast<char*>(&value) + sizeof significand, &signAndExponent,
                sizeof signAndExponent);
    return value;
}

}  // namespace quorvel
