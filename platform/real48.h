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

    // Forms the sum in extended precision and stores it rounded. The sums of a scan's totals
    // take the two below, which form the same sum without the FPU in the usual case.
    Real48& operator+=(long double addend);
    Real48& operator+=(double addend);
    Real48& operator+=(const Real48& addend);

    friend constexpr bool operator==(Real48, Real48) = default;

private:
    struct Parts;
    // The sum with `addend`, stored, when both are normal values whose exponents lie close
    // enough for an exact integer sum, and the sum rounds to a normal stored value; false
    // otherwise, with nothing changed.
    bool AddExactly(const Parts& addend);

    long double value_ = 0.0L;
};

}  // namespace quorvel
