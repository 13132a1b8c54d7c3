#include "platform/real48.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>

#include "platform/extended_bits.h"
#include "platform/failure.h"

namespace quorvel {

namespace {

constexpr int kSignificandBits = 40;
constexpr int kDroppedBits = 64 - kSignificandBits;
constexpr int kOverflowPower = 127;
constexpr int kSmallestPower = -128;

[[noreturn]] void ThrowOverflow() { throw Failure("Floating point overflow"); }

// A significand with its top bit at bit 63, times 2^power, rounded to the stored bits, to
// nearest, ties to even.
struct StoredBits {
    std::uint64_t kept;  // its top bit at bit 39
    int power;           // of kept's unit
};

StoredBits RoundToStoredBits(std::uint64_t significand, int power) {
    std::uint64_t kept = significand >> kDroppedBits;
    const std::uint64_t dropped = significand & ((std::uint64_t{1} << kDroppedBits) - 1);
    const std::uint64_t half = std::uint64_t{1} << (kDroppedBits - 1);
    if (dropped > half || (dropped == half && (kept & 1) != 0)) ++kept;
    power += kDroppedBits;
    if (kept >> kSignificandBits != 0) {
        kept >>= 1;
        ++power;
    }
    return {kept, power};
}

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

    const auto [kept, keptPower] = RoundToStoredBits(significand, power);
    power = keptPower;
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

// A nonzero finite value as significand x 2^power, the significand's bit 63 set.
struct Real48::Parts {
    std::uint64_t significand;
    int power;
    bool negative;
};

namespace {

// Written in place: a value that goes through the FPU on its way to memory makes the loads
// after it wait.
void StoreFields(long double& value, std::uint64_t significand, int power, bool negative) {
    const auto signAndExponent =
        static_cast<std::uint16_t>((power + 63 + kExtendedBias) | (negative ? 0x8000 : 0));
    std::memcpy(&value, &significand, sizeof significand);
    std::memcpy(reinterpret_cast<char*>(&value) + sizeof significand, &signAndExponent,
                sizeof signAndExponent);
}

constexpr int kDoubleFractionBits = 52;
constexpr int kDoubleBias = 1023;
constexpr std::uint64_t kDoubleExponentMask = 0x7ff;

}  // namespace

Real48& Real48::operator+=(double addend) {
    const auto bits = std::bit_cast<std::uint64_t>(addend);
    const std::uint64_t biased = bits >> kDoubleFractionBits & kDoubleExponentMask;
    // Normal doubles only: zeros, subnormals, infinities and NaNs take the FPU's way.
    if (biased != 0 && biased != kDoubleExponentMask) {
        const std::uint64_t fraction = bits & ((std::uint64_t{1} << kDoubleFractionBits) - 1);
        const Parts parts{(fraction | std::uint64_t{1} << kDoubleFractionBits)
                              << (63 - kDoubleFractionBits),
                          static_cast<int>(biased) - kDoubleBias - 63, (bits >> 63) != 0};
        if (AddExactly(parts)) {
            return *this;
        }
    }
    return *this += static_cast<long double>(addend);
}

Real48& Real48::operator+=(const Real48& addend) {
    const ExtendedFields fields = FieldsOf(addend.value_);
    if (fields.Biased() != 0) {
        const Parts parts{fields.significand, fields.Biased() - kExtendedBias - 63,
                          fields.Negative()};
        if (AddExactly(parts)) {
            return *this;
        }
    }
    return *this += addend.value_;
}

bool Real48::AddExactly(const Parts& addend) {
    const ExtendedFields fields = FieldsOf(value_);
    if (fields.Biased() == 0) {
        return false;
    }
    Parts big{fields.significand, fields.Biased() - kExtendedBias - 63, fields.Negative()};
    Parts small = addend;
    if (small.power > big.power ||
        (small.power == big.power && small.significand > big.significand)) {
        std::swap(big, small);
    }
    // The exact sum in 128 bits, its unit 2^small.power.
    const int distance = big.power - small.power;
    if (distance > 62) {
        return false;
    }
    // In two 64-bit halves: the shift is below 64, which spares a wide shift its tests.
    std::uint64_t high = big.significand >> 1 >> (63 - distance);
    std::uint64_t low = big.significand << distance;
    if (big.negative == small.negative) {
        low += small.significand;
        high += low < small.significand ? 1 : 0;
    } else {
        high -= low < small.significand ? 1 : 0;
        low -= small.significand;
    }
    if ((high | low) == 0) {
        return false;
    }
    // Rounded to the 64 bits of the extended sum, to nearest, ties to even, in 64-bit halves:
    // a wide shift and mask cost about as much as the rest of the sum.
    int power = small.power;
    std::uint64_t extended;
    if (high != 0) {
        // The bits beyond 64, 1 to 63 of them: a shift of at most 62 leaves the high half
        // below 2^63.
        const int shift = 64 - std::countl_zero(high);
        extended = high << (64 - shift) | low >> shift;
        const std::uint64_t dropped = low & ((std::uint64_t{1} << shift) - 1);
        const std::uint64_t half = std::uint64_t{1} << (shift - 1);
        power += shift;
        if (dropped > half || (dropped == half && (extended & 1) != 0)) {
            if (++extended == 0) {
                extended = std::uint64_t{1} << 63;
                ++power;
            }
        }
    } else {
        const int shift = std::countl_zero(low);
        extended = low << shift;
        power -= shift;
    }
    // Then to the 40 stored bits, as FromExtended rounds.
    const auto [kept, keptPower] = RoundToStoredBits(extended, power);
    power = keptPower;
    const int leadingPower = power + kSignificandBits - 1;
    if (leadingPower >= kOverflowPower || leadingPower < kSmallestPower) {
        return false;
    }
    StoreFields(value_, kept << kDroppedBits, power - kDroppedBits, big.negative);
    return true;
}

}  // namespace quorvel
