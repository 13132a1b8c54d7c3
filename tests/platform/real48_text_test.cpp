/*
 * Checks that a 6-byte real becomes the shortest decimal text that still reads back as the same
 * stored value. A table fixes known spellings, and random values are then compared with a slow
 * search that asks printf for more and more digits. Both go through ReadBack, so equality is
 * judged after rounding to 6 bytes again, not on the parsed double.
 */
#include "platform/real48_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/failure.h"

namespace quorvel {
namespace {

// What a JSON reader makes of the text, stored in 6 bytes again.
Real48 ReadBack(const std::string& text) {
    return Real48::FromExtended(std::strtod(text.c_str(), nullptr));
}

TEST(ShortestText, WritesStoredPricesAsTheirShortDecimals) {
    const std::pair<long double, std::string> cases[] = {
        {0.08L, "0.08"},   {0.13L, "0.13"},   {0.125L, "0.125"}, {1.6L, "1.6"},
        {-0.25L, "-0.25"}, {0.0L, "0"},       {4.32L, "4.32"},   {1E38L, "1e+38"},
        {1E-38L, "1e-38"}, {3E-39L, "3e-39"}, {1E-30L, "1e-30"}, {123456.78L, "123456.78"},
        {1E12L, "1e+12"},  {0.1L, "0.1"},
    };
    for (const auto& [price, text] : cases) {
        const Real48 stored = Real48::FromExtended(price);
        EXPECT_EQ(ShortestText(stored), text);
        EXPECT_EQ(ReadBack(text), stored) << text;
    }
}

// The first printf rounding of the stored value, by significant digits, that reads back.
std::string FewestDigitsByPrintf(Real48 stored) {
    char text[40];
    // Stops at the first precision that reads back; if none did, the 16-digit text would be
    // returned. Near the top of the range a short rounding can overflow: 1.7e38 at one digit
    // becomes 2e+38, which raises Failure, and the search goes on with two digits.
    for (int digits = 1; digits < 17; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(stored.Value()));
        try {
            if (ReadBack(text) == stored) break;
        } catch (const Failure&) {
            // Rounded up beyond the largest 6-byte value.
        }
    }
    return text;
}

TEST(ShortestText, AgreesWithPrintfOnValuesOfEveryMagnitude) {
    std::mt19937_64 random(20);
    std::uniform_real_distribution<double> power(-128.0, 127.0);
    std::vector<Real48> values = {Real48::FromExtended(0x1p-128L),
                                  Real48::FromExtended(0x1.fffffffffep126L),
                                  Real48::FromExtended(-0x1.fffffffffep126L)};
    for (int i = 0; i < 5000; ++i) {
        const long double magnitude = std::exp2(static_cast<long double>(power(random)));
        values.push_back(Real48::FromExtended(i % 2 == 0 ? magnitude : -magnitude));
    }
    for (const Real48 stored : values) {
        const std::string text = ShortestText(stored);
        ASSERT_EQ(ReadBack(text), stored) << text;
        // Compared as doubles, so only the decimal value counts and not how each side writes it.
        EXPECT_EQ(std::strtod(text.c_str(), nullptr),
                  std::strtod(FewestDigitsByPrintf(stored).c_str(), nullptr))
            << text;
    }
}

}  // namespace
}  // namespace quorvel
