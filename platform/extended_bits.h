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

// The stored fields of a value, read once for all the questions asked of them.
struct ExtendedFields {
    std::uint64_t significand;
    std::uint16_t signAndExponent;

    int Biased() const { return signAndExponent & 0x7FFF; }
    bool Negative() const { return (signAndExponent & 0x8000) != 0; }
    // As std::isfinite decides: an infinity, a NaN, and an exponent without the integer bit,
    // which the FPU compares as a NaN, are not finite.
    bool Finite() const {
        return Biased() != 0x7FFF && (Biased() == 0 || (significand >> 63) != 0);
    }
};

// By reference: a stored value read in place never goes through the FPU.
inline ExtendedFields FieldsOf(const long double& value) {
    ExtendedFields fields{};
    std::memcpy(&fields.significand, &value, sizeof fields.significand);
    std::memcpy(&fields.signAndExponent,
                reinterpret_cast<const char*>(&value) + sizeof fields.significand,
                sizeof fields.signAndExponent);
    return fields;
}

inline ExtendedMagnitude MagnitudeOf(ExtendedFields fields) {
    const int biased = fields.Biased();
    // Subnormals share the smallest normal exponent, without the integer bit.
    return {fields.significand, (biased == 0 ? 1 : biased) - kExtendedBias - 63};
}

inline ExtendedMagnitude MagnitudeOf(long double value) { return MagnitudeOf(FieldsOf(value)); }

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
