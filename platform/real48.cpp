#include "platform/real48.h"

#include <bit>

#include "platform/extended_bits.h"
#include "platform/failure.h"

namespace quorvel {

namespace {

constexpr int kSignificandBits = 40;
constexpr int kDroppedBits = 64 - kSignificandBits;
constexpr int kOverflowPower = 127;
constexpr int kSmallestPower = -128;

[[noreturn]] void ThrowOverflow() { throw Failure("Floating point overflow"); }

}  // namespace

Real48 Real48::FromExtended(long double value) {
    // The fields decide what isfinite and signbit would, without the FPU's slow status word.
    const ExtendedFields fields = FieldsOf(value);
    if (!fields.Finite()) ThrowOverflow();
    Real48 stored;
    auto [significand, power] = MagnitudeOf(fields);
    if (significand == 0) return stored;
    const int shift = std::countl_zero(significand);
    significand <<= shift;
    power -= shift;

    std::uint64_t kept = significand >> kDroppedBits;
    const std::uint64_t dropped = significand & ((std::uint64_t{1} << kDroppedBits) - 1);
    const std::uint64_t half = std::uint64_t{1} << (kDroppedBits - 1);
    if (dropped > half || (dropped == half && (kept & 1) != 0)) ++kept;
    power += kDroppedBits;
    if (kept >> kSignificandBits != 0) {
        kept >>= 1;
        ++power;
    }
    // kept now has its top bit at bit 39.
    const int leadingPower = power + kSignificandBits - 1;
    if (leadingPower >= kOverflowPower) ThrowOverflow();
    if (leadingPower < kSmallestPower) return stored;
    stored.value_ = NormalExtended(kept << kDroppedBits, power - kDroppedBits, fields.Negative());
    return stored;
}

Real48& Real48::operator+=(long double addend) {
    // A stored value plus zero is itself again; most calls add a zero *173* start price, and the
    // rounding costs a trip of the sum through memory.
    if (addend == 0.0L) return *this;
    *this = FromExtended(value_ + addend);
    return *this;
}

}  // namespace quorvel
