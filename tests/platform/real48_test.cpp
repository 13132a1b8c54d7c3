#include "platform/real48.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>

#include "platform/failure.h"

namespace quorvel {
namespace {

struct Stored {
    long double given;
    long double kept;
};

TEST(Real48, RoundsToFortyBitsTiesToEven) {
    const Stored cases[] = {
        {0.125L, 0.125L},
        {0x1.fffffffffep0L, 0x1.fffffffffep0L},   // 40 bits already
        {1 + 0x1p-40L, 1.0L},                     // a tie, down to the even neighbour
        {1 + 0x3p-40L, 1 + 0x1p-38L},             // a tie, up to the even neighbour
        {1 + 0x1p-40L + 0x1p-63L, 1 + 0x1p-39L},  // just past a tie
        {1 + 0x1p-40L - 0x1p-63L, 1.0L},          // just short of a tie
        {-(1 + 0x1p-40L), -1.0L},
        {-(1 + 0x3p-40L), -(1 + 0x1p-38L)},
        {0x1.ffffffffffp0L, 2.0L},  // the carry reaches the exponent
        {0.0L, 0.0L},
    };
    for (const Stored& c : cases) {
        EXPECT_EQ(Real48::FromExtended(c.given).Value(), c.kept) << double(c.given);
    }
}

TEST(Real48, KeepsMagnitudesFromTwoToTheMinus128BelowTwoToThe127) {
    const Stored cases[] = {
        {0x1p-128L, 0x1p-128L},
        {-0x1p-128L, -0x1p-128L},
        {0x1p-128L - 0x1p-170L, 0x1p-128L},  // rounds up into the range
        {0x1p-128L - 0x1p-168L, 0.0L},       // 40 bits, but below the range
        {1e-4000L, 0.0L},
        {std::numeric_limits<long double>::denorm_min(), 0.0L},
        {0x1p127L - 0x1p87L, 0x1p127L - 0x1p87L},  // the largest
        {0x1p127L - 0x1p86L - 0x1p63L, 0x1p127L - 0x1p87L},
    };
    for (const Stored& c : cases) {
        EXPECT_EQ(Real48::FromExtended(c.given).Value(), c.kept) << double(c.given);
    }
}

// 1.0 stored without its integer bit: an encoding that no arithmetic makes, which the FPU
// compares as a NaN and std::isfinite does not call finite.
long double Unnormal() {
    long double value = 1.0L;
    const std::uint64_t significand = 0;
    std::memcpy(&value, &significand, sizeof significand);
    return value;
}

TEST(Real48, RefusesMagnitudesFromTwoToThe127) {
    const long double refused[] = {
        0x1p127L - 0x1p86L,  // a tie that rounds up to 2^127
        0x1p127L,
        -0x1p127L,
        1e4000L,
        std::numeric_limits<long double>::max(),
        std::numeric_limits<long double>::infinity(),
        std::numeric_limits<long double>::quiet_NaN(),
        -std::numeric_limits<long double>::quiet_NaN(),
        Unnormal(),
    };
    ASSERT_FALSE(std::isfinite(Unnormal()));
    for (const long double value : refused) {
        try {
            Real48::FromExtended(value);
            ADD_FAILURE() << "stored " << double(value);
        } catch (const Failure& failure) {
            EXPECT_STREQ(failure.what(), "Floating point overflow");
        }
    }
}

TEST(Real48, AddsInExtendedPrecisionAndStoresRounded) {
    // A dial price of 0,125 (a double) and three minutes at 0,32 (a double), formed in extended
    // precision: the stored price lies just below 1,085.
    Real48 price;
    price += 0.125;
    price += 3 * static_cast<long double>(0.32);
    EXPECT_EQ(price.Value(), 0x22b851eb85p-37L);
    EXPECT_LT(price.Value(), 1.085L);

    Real48 sum = Real48::FromExtended(1);
    sum += 0x1p-40L;
    EXPECT_EQ(sum.Value(), 1.0L);
    sum += 0x3p-40L;
    EXPECT_EQ(sum.Value(), 1 + 0x1p-38L);

    // Zero, of either sign, leaves a value as it is, and zero positive.
    for (const long double value : {0.0L, 1.6L, -0x1p-128L, 0x1.fffffffffep126L}) {
        for (const long double zero : {0.0L, -0.0L}) {
            Real48 stored = Real48::FromExtended(value);
            stored += zero;
            EXPECT_EQ(stored, Real48::FromExtended(value));
            EXPECT_EQ(std::signbit(stored.Value()), value < 0);
        }
    }
}

TEST(Real48, AgreesWithRoundingByTheLibrary) {
    std::uint64_t state = 0x853C49E6748FEA9BULL;
    for (int i = 0; i < 20000; ++i) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        const std::uint64_t bits = state;
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        // Besides arbitrary significands, ones that are ties or exact at the 40-bit boundary.
        const std::uint64_t low[] = {bits & 0xFFFFFF, 0x800000, 0};
        const std::uint64_t significand = (bits & ~0xFFFFFFULL) | 1ULL << 63 | low[state % 3];
        // Magnitudes from 2^-136 to 2^135: both ends of the range.
        const int power = int(state >> 40 & 0x1FF) % 271 - 135;
        const long double value = std::ldexp(static_cast<long double>(significand), power - 64) *
                                  ((state >> 20 & 1) ? -1 : 1);
        int exponent = 0;
        const long double fraction = std::frexp(value, &exponent);
        const long double expected = std::ldexp(std::rint(std::ldexp(fraction, 40)), exponent - 40);
        if (std::fabs(expected) >= 0x1p127L) {
            EXPECT_THROW(Real48::FromExtended(value), Failure);
        } else {
            EXPECT_EQ(Real48::FromExtended(value).Value(),
                      std::fabs(expected) < 0x1p-128L ? 0.0L : expected);
        }
    }
}

// The sums with a double or a stored value take a way of their own: they must round as the
// extended sum does, twice rounded, at every distance of the exponents and at both ends of the
// range.
TEST(Real48, AddsDoublesAndStoredValuesAsTheExtendedSum) {
    std::uint64_t state = 0x2545F4914F6CDD1DULL;
    const auto next = [&state] {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return state >> 11;
    };
    const auto random = [&next](int lowest, int highest, int fractionBits) {
        // Fractions of few bits as well, so that ties and exact sums come up.
        const auto fraction = static_cast<long double>(next() >> (53 - fractionBits));
        const int power = lowest + static_cast<int>(next() % (highest - lowest + 1));
        const long double value = std::ldexp(1.0L + std::ldexp(fraction, -fractionBits), power);
        return (next() & 1) != 0 ? -value : value;
    };
    for (int i = 0; i < 400000; ++i) {
        const int fractionBits = 1 + static_cast<int>(next() % 52);
        Real48 total;
        try {
            total = Real48::FromExtended(random(-130, 128, fractionBits));
        } catch (const Failure&) {
            continue;
        }
        int exponent = 0;
        std::frexp(total.Value(), &exponent);
        // Addends up to 70 powers of two on either side of the total.
        const auto addend = static_cast<double>(random(exponent - 70, exponent + 70, fractionBits));
        const auto expectedOf = [&total](long double sum) -> std::optional<long double> {
            try {
                return Real48::FromExtended(total.Value() + sum).Value();
            } catch (const Failure&) {
                return std::nullopt;
            }
        };
        const auto sumOf = [&total](auto value) -> std::optional<long double> {
            Real48 sum = total;
            try {
                sum += value;
            } catch (const Failure&) {
                EXPECT_EQ(sum, total);
                return std::nullopt;
            }
            return sum.Value();
        };
        ASSERT_EQ(sumOf(addend), expectedOf(addend))
            << std::hexfloat << total.Value() << " + " << addend;
        Real48 stored;
        try {
            stored = Real48::FromExtended(addend);
        } catch (const Failure&) {
            continue;
        }
        ASSERT_EQ(sumOf(stored), expectedOf(stored.Value()))
            << std::hexfloat << total.Value() << " + " << stored.Value();
    }
    // Twice rounded: the exact sum lies half a unit of 64 bits above one that is just below a
    // tie of 40 bits; the extended sum rounds up to that tie, which rounds to the even 1 + 2^-38.
    const Real48 odd = Real48::FromExtended(1 + 0x1p-39L);
    for (const auto& [addend, expected] :
         {std::pair{0xFFFFFFp-64, 1 + 0x1p-38L}, std::pair{0xFFFFFDp-64, 1 + 0x1p-39L},
          std::pair{-0x1000001p-64, 1.0L}}) {
        Real48 twice = odd;
        twice += addend;
        EXPECT_EQ(twice.Value(), expected) << std::hexfloat << addend;
        EXPECT_EQ(twice.Value(), Real48::FromExtended(odd.Value() + addend).Value());
    }
    Real48 sum = Real48::FromExtended(1);
    sum += 0x1p-40;  // a tie, to the even 1
    EXPECT_EQ(sum.Value(), 1.0L);
    sum += 0x3p-40;
    EXPECT_EQ(sum.Value(), 1 + 0x1p-38L);
    sum += -(1 + 0x1p-38);
    EXPECT_EQ(sum.Value(), 0.0L);
    EXPECT_FALSE(std::signbit(sum.Value()));
}

TEST(Real48, KeepsItsValueWhenASumOverflows) {
    Real48 total = Real48::FromExtended(0x1p126L);
    EXPECT_THROW(total += 0x1p126L, Failure);
    EXPECT_EQ(total.Value(), 0x1p126L);
}

}  // namespace
}  // namespace quorvel
