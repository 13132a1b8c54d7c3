#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/decimal_conversion.h"
#include "platform/number_format.h"

namespace quorvel {
namespace {

// A reproducible spread of values: some the program meets, the rest drawn over the range of
// normal long doubles, where a text written back still reads without overflow or underflow.
std::vector<long double> SampleValues() {
    std::vector<long double> values = {
        0.125L,   0.32,       0.16,       1.5L,       0.08,      1.0L / 3,   2.0L / 3 * 100,
        1e-5L,    123456789., 9999999.5L, 1234567.5L, 0.005,     7.005L,     1e4900L,
        1e-4900L, 0.0L,       -0.125L,    -2.0L / 3,  99999.995, 12345678.5L};
    std::uint64_t state = 0x2545F4914F6CDD1DULL;
    const auto next = [&state] {
        state += 0x9E3779B97F4A7C15ULL;
        std::uint64_t z = state;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    };
    for (int i = 0; i < 1500; ++i) {
        const std::uint64_t bits = next();
        // Every third value a small amount, as prices and percentages are.
        const int exponent = i % 3 == 0 ? int(next() % 40) - 20 : int(next() % 32000) - 16000;
        long double value = std::ldexp(static_cast<long double>(bits | 1ULL << 63), exponent - 64);
        if (bits & 1) value = -value;
        values.push_back(value);
    }
    return values;
}

TEST(NumberFormatProperty, GeneralTextReadsBackWithinItsPrecision) {
    for (const long double value : SampleValues()) {
        for (int precision = 1; precision <= 18; ++precision) {
            const std::string text = FormatGeneral(value, precision);
            long double readBack = 0;
            ASSERT_NO_THROW(readBack = StrToExtended(text)) << text;
            const long double tolerance =
                std::fabs(value) * (0.5L * std::pow(10.0L, 1 - precision) + 0x1p-62L);
            EXPECT_LE(std::fabs(readBack - value), tolerance)
                << text << " for " << double(value) << " at " << precision;
            // A written value is on the decimal grid already: writing it again changes nothing.
            EXPECT_EQ(FormatGeneral(readBack, precision), text);
        }
    }
}

TEST(NumberFormatProperty, CurrencyTextReadsBackWithinHalfACent) {
    const RegionalSettings neutral = RegionalSettings::Neutral();
    for (const long double value : SampleValues()) {
        if (!(std::fabs(value) < 1e5L)) continue;
        const std::string text = FormatCurrency(value, neutral);
        long double readBack = 0;
        ASSERT_NO_THROW(readBack = StrToExtended(text)) << text;
        EXPECT_LE(std::fabs(readBack - value), 0.005L + (std::fabs(value) + 1) * 0x1p-60L)
            << text << " for " << double(value);
        EXPECT_EQ(text.size() - text.find(','), 3u) << text;
    }
}

}  // namespace
}  // namespace quorvel
