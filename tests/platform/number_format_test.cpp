/*
 * Compares FormatGeneral and FormatCurrency with exact expected texts. The first tables fix how a
 * value is rounded to significant digits and when it turns to scientific form; the currency tables
 * add a second rounding to two decimals and the layout taken from RegionalSettings. Many inputs
 * lie on or next to a decimal half, so the type of a literal matters: a double and a long double
 * of the same spelling can round differently.
 */
#include "platform/number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/real48.h"

namespace quorvel {
namespace {

struct GeneralCase {
    long double value;
    int precision;
    std::string text;
};

TEST(FormatGeneral, WritesFixedAndScientificForms) {
    // The value is rounded first and the form chosen afterwards: 9999.4 at 4 digits stays 9999,
    // but 9999.5 becomes 10000, which needs five digits and is written 1E4. At the small end
    // 0,0001 is still fixed and 0,00001 is 1E-5. Trailing zeros are dropped, and a negative zero
    // loses its sign.
    const GeneralCase cases[] = {
        {0.125L, 8, "0,125"},
        {1.5L, 8, "1,5"},
        {30.0L, 8, "30"},
        {0.0001L, 8, "0,0001"},
        {0.00001L, 8, "1E-5"},
        {123456789.0L, 8, "1,2345679E8"},
        {12345678.0L, 8, "12345678"},
        {100000000.0L, 8, "1E8"},
        {99999999.5L, 8, "1E8"},
        {0.32, 8, "0,32"},
        {0.00012345678L, 8, "0,00012345678"},
        {1.5e-10L, 8, "1,5E-10"},
        {1e20L, 8, "1E20"},
        {-1.5L, 8, "-1,5"},
        {-0.00001L, 8, "-1E-5"},
        {-123456789.0L, 8, "-1,2345679E8"},
        {1.0L / 3, 8, "0,33333333"},
        {2.0L / 3, 8, "0,66666667"},
        {0.0L, 8, "0"},
        {-0.0L, 8, "0"},
        {2.0L / 3 * 100, 4, "66,67"},
        {1.0L / 2 * 100, 4, "50"},
        {1.0L / 64 * 100, 4, "1,563"},
        {0.0L / 5 * 100, 4, "0"},
        {12345.0L, 4, "1,235E4"},
        {9999.4L, 4, "9999"},
        {9999.5L, 4, "1E4"},
        {-2.0L / 3 * 100, 4, "-66,67"},
        {1e4932L, 8, "1E4932"},
        {std::numeric_limits<long double>::denorm_min(), 4, "3,645E-4951"},
        // Precisions are kept within 1 to 18.
        {2.0L / 3, 0, "0,7"},
        {2.0L / 3, 30, "0,666666666666666667"},
    };
    for (const GeneralCase& c : cases) {
        EXPECT_EQ(FormatGeneral(c.value, c.precision), c.text) << c.text;
    }
}

TEST(FormatGeneral, RoundsHalvesAwayFromZeroOnTheExactBinaryValue) {
    // The double 0.145 lies just below its decimal spelling and gives 0,14, while the double 0.135
    // lies just above and also gives 0,14. The double 7.005 lies below the half and gives 7, but
    // the long double 7.005L gives 7,01. Dropping or adding an L here changes what is tested.
    const GeneralCase cases[] = {
        // Exact ties.
        {0.125L, 2, "0,13"},
        {-0.125L, 2, "-0,13"},
        {0.25L, 1, "0,3"},
        {2.5L, 1, "3"},
        {-2.5L, 1, "-3"},
        {0.0625L, 2, "0,063"},
        {12345678.5L, 8, "12345679"},
        {2.5e21L, 1, "3E21"},
        {9.5L, 1, "1E1"},
        // Neighbours of a tie, and decimal ties that are not binary ones.
        {std::nextafter(0.125L, 1.0L), 2, "0,13"},
        {std::nextafter(0.125L, 0.0L), 2, "0,12"},
        {0.145, 2, "0,14"},
        {0.135, 2, "0,14"},
        {1.005, 3, "1"},
        {7.005, 3, "7"},
        {7.005L, 3, "7,01"},
    };
    for (const GeneralCase& c : cases) {
        EXPECT_EQ(FormatGeneral(c.value, c.precision), c.text) << c.text;
    }
}

TEST(FormatGeneral, WritesNonFiniteValuesInsteadOfFailing) {
    // Infinities and NaN have no digits to round, so they come out as words whatever the
    // precision.
    EXPECT_EQ(FormatGeneral(std::numeric_limits<long double>::infinity(), 8), "INF");
    EXPECT_EQ(FormatGeneral(-std::numeric_limits<long double>::infinity(), 8), "-INF");
    EXPECT_EQ(FormatGeneral(std::numeric_limits<long double>::quiet_NaN(), 8), "NAN");
}

struct CurrencyCase {
    long double value;
    std::string text;
};

TEST(FormatCurrency, RoundsToSevenDigitsAndTwoDecimalsInTheNeutralSettings) {
    const RegionalSettings neutral = RegionalSettings::Neutral();
    // Rounding happens twice: 123456.75 has nine digits, becomes 123456,8 at seven, and is then
    // padded to 123456,80. A value that needs eight integer digits after rounding, such as
    // 9999999.5, goes to scientific form without the two decimals. An amount that rounds to zero,
    // such as -0.004, shows no minus.
    const CurrencyCase cases[] = {
        {0.125L, "0,13"},
        {-0.125L, "-0,13"},
        {1234567.5L, "1234568,00"},
        {-0.5L, "-0,50"},
        {12345678.0L, "1,234568E7"},
        {9999999.4L, "9999999,00"},
        {9999999.5L, "1E7"},
        {-9999999.5L, "-1E7"},
        {0.0L, "0,00"},
        {-0.004L, "0,00"},
        {0.005, "0,01"},
        {1.005, "1,00"},
        {7.005, "7,00"},
        {7.005L, "7,01"},
        {99999.995, "99999,99"},
        {99999.999L, "100000,00"},
        {123456.75L, "123456,80"},
        {123456.25L, "123456,30"},
        {999999.96L, "1000000,00"},
        {1e-30L, "0,00"},
        {0.32, "0,32"},
    };
    for (const CurrencyCase& c : cases)
        EXPECT_EQ(FormatCurrency(c.value, neutral), c.text) << c.text;
}

TEST(FormatCurrency, JudgesAStoredAmountByItsExactValue) {
    const RegionalSettings neutral = RegionalSettings::Neutral();
    // 7,005 stored in 40 bits lies just below 7,005.
    const Real48 stored = Real48::FromExtended(7.005L);
    // Guards the premise: if the stored value were not below 7,005, the text expected next would
    // be wrong for another reason.
    ASSERT_LT(stored.Value(), 7.005L);
    EXPECT_EQ(FormatCurrency(stored.Value(), neutral), "7,00");

    // A dial price plus three minutes at 0,32, formed in extended precision and stored.
    Real48 price = Real48::FromExtended(0.125);
    // The cast makes the product a long double; 3 * 0.32 in double could be rounded before it is
    // added.
    price += 3 * static_cast<long double>(0.32);
    // Just below 1,085 the amount has to give 1,08; at or above it, it would give 1,09.
    ASSERT_LT(price.Value(), 1.085L);
    EXPECT_EQ(FormatCurrency(price.Value(), neutral), "1,08");
}

TEST(FormatCurrency, PlacesAnOddSymbolAndSeparatorAsTheSettingsSay) {
    RegionalSettings odd = RegionalSettings::Neutral();
    odd.CurrencySymbol = "¤¤";
    // Not = "'": GCC 12 at -O3 warns falsely (-Wrestrict) on that assignment.
    odd.ThousandSeparator.assign(1, '\'');
    // The index is the CurrencyFormat number: symbol before, symbol after, then the same two with
    // a space between. Reordering the texts breaks the test.
    const std::string positive[] = {"¤¤1'234,50", "1'234,50¤¤", "¤¤ 1'234,50", "1'234,50 ¤¤"};
    for (int format = 0; format < 4; ++format) {
        odd.CurrencyFormat = format;
        EXPECT_EQ(FormatCurrency(1234.5L, odd), positive[format]) << format;
    }
    // The index is the NegCurrFormat number, in the order Windows uses for negative currency. The
    // positive format, left at 3 by the loop above, must have no influence here.
    const std::string negative[] = {
        "(¤¤1'234,50)", "-¤¤1'234,50",  "¤¤-1'234,50",   "¤¤1'234,50-",
        "(1'234,50¤¤)", "-1'234,50¤¤",  "1'234,50-¤¤",   "1'234,50¤¤-",
        "-1'234,50 ¤¤", "-¤¤ 1'234,50", "1'234,50 ¤¤-",  "¤¤ 1'234,50-",
        "¤¤ -1'234,50", "1'234,50- ¤¤", "(¤¤ 1'234,50)", "(1'234,50 ¤¤)",
    };
    for (int format = 0; format < 16; ++format) {
        odd.NegCurrFormat = format;
        EXPECT_EQ(FormatCurrency(-1234.5L, odd), negative[format]) << format;
    }

    odd.CurrencyFormat = 3;
    odd.NegCurrFormat = 8;
    // Grouping starts at four integer digits, so 999 has no separator and 1000 has one. Scientific
    // form takes neither symbol nor separator, and for a negative value just a leading minus.
    // -0.001 rounds to zero before the layout is chosen and so appears without a sign.
    const CurrencyCase grouped[] = {
        {1234567.5L, "1'234'568,00 ¤¤"}, {999.0L, "999,00 ¤¤"}, {1000.0L, "1'000,00 ¤¤"},
        {100000.0L, "100'000,00 ¤¤"},    {-0.001L, "0,00 ¤¤"},  {12345678.0L, "1,234568E7"},
        {-12345678.0L, "-1,234568E7"},
    };
    for (const CurrencyCase& c : grouped) EXPECT_EQ(FormatCurrency(c.value, odd), c.text) << c.text;
}

}  // namespace
}  // namespace quorvel
