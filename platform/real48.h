#pragma once

#include <limits>

namespace quorvel {

// The x87 extended type is what sums and products are formed in before they are stored.
static_assert(std::numeric_limits<long double>::digits == 64,
              "long double must be the 64-bit-significand extended type");

// A 6-byte floating-point value: 40-bit significand, magnitudes from 2^-128 below 2^127.
// The value is kept widened in a long double, always exactly representable in 48 bits.
class Real48 {
public:
    constexpr Real48() = default;

    // Rounds to the 40-bit significand (to nearest, ties to even). Magnitudes below 2^-128
    // become zero; from 2^127 (after rounding) it throws Failure("Floating point overflow").
    static Real48 FromExtended(long double value);

    constexpr long double Value() const { return value_; }

    // Forms the sum in extended precision and stores it rounded.
    Real48& operator+=(long double addend);

    friend constexpr bool operator==(Real48, Real48) = default;

private:
    long double value_ = 0.0L;
};

}  // namespace quorvel
