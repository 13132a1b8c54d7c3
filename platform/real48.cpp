#include "platform/real48.h"

#include <cmath>

#include "platform/failure.h"

namespace quorvel {

namespace {

constexpr int kSignificandBits = 40;
constexpr long double kSmallest = 0x1p-128L;
constexpr long double kOverflow = 0x1p127L;

}  // namespace

Real48 Real48::FromExtended(long double value) {
    if (!std::isfinite(value)) throw Failure("Floating point overflow");
    Real48 stored;
    if (value == 0.0L) return stored;
    int exponent = 0;
    const long double fraction = std::frexp(value, &exponent);
    // Scaling by a power of two is exact, so rint (to nearest, ties to even) rounds the
    // significand exactly once.
    const long double significand = std::rint(std::ldexp(fraction, kSignificandBits));
    const long double rounded = std::ldexp(significand, exponent - kSignificandBits);
    if (std::fabs(rounded) >= kOverflow) throw Failure("Floating point overflow");
    if (std::fabs(rounded) < kSmallest) return stored;
    stored.value_ = rounded;
    return stored;
}

Real48& Real48::operator+=(long double addend) {
    *this = FromExtended(value_ + addend);
    return *this;
}

}  // namespace quorvel
