/*
 * Checks the reading of numbers written with a decimal comma, into a long double by StrToExtended
 * and into a double by StrToFloat. Both report malformed text and overflow by throwing Failure,
 * while a value too small for the type becomes zero.
 */
#include "platform/decimal_conversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/failure.h"

namespace quorvel {
namespace {

struct Accepted {
    std::string text;
    long double value;
};

TEST(StrToExtended, ReadsTheSettingsNumberFormat) {
    // Spaces around the number are dropped, and digits may be absent on one side of the comma.
    // 1e4000 is far beyond a double, so the expected values are long double literals. In the last
    // row the exponent overflows 64 bits, yet zero times any power is still zero.
    const Accepted cases[] = {
        {"0,125", 0.125L},
        {"1,5", 1.5L},
        {"30", 30.0L},
        {"  -2,25  ", -2.25L},
        {"+7", 7.0L},
        {"1E-5", 1e-5L},
        {"1,2345679E8", 123456790.0L},
        {"2,5e+3", 2500.0L},
        {",5", 0.5L},
        {"3,", 3.0L},
        {"0,1", 0.1L},
        {"0,32", 0.32L},
        {"1e4000", 1e4000L},
        {"1E-5000", 0.0L},
        {"0E99999999999999999999", 0.0L},
    };
    for (const Accepted& c : cases) EXPECT_EQ(StrToExtended(c.text), c.value) << c.text;
}

TEST(StrToExtended, RejectsOtherTextQuotingItWhole) {
    // A point is refused both as decimal and as thousands separator. The C library's strtold would
    // take "inf", "nan", "0x1p3" and a leading tab; here only spaces may surround the number.
    const std::string rejected[] = {
        "",    " ",  "0.125", "1.000,5", "1 000", "abc", "1,2,3", ",",     "-",     "+,",  "1E",
        "1E+", "E5", "1e5.",  "--1",     "1 2",   "inf", "nan",   "0x1p3", "1,5kr", "\t1", "1\t",
    };
    for (const std::string& text : rejected) {
        try {
            StrToExtended(text);
            ADD_FAILURE() << "accepted '" << text << "'";
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.what(), "'" + text + "' is not a valid floating point value");
        }
    }
}

TEST(StrToExtended, ReportsOverflowBeyondTheExtendedRange) {
    // The third exponent does not fit in 64 bits. In the last text 4930 alone is within range, but
    // 99999e4930 is 9.9999E4934, beyond the limit of about 1.19E4932.
    for (const std::string text : {"1E5000", "-1E5000", "1E99999999999999999999", "99999e4930"}) {
        try {
            StrToExtended(text);
            ADD_FAILURE() << "accepted '" << text << "'";
        } catch (const Failure& failure) {
            EXPECT_STREQ(failure.what(), "Floating point overflow") << text;
        }
    }
}

TEST(StrToFloat, RoundsIntoADoubleAndReportsOverflowBeyondIt) {
    EXPECT_EQ(StrToFloat("0,32"), 0.32);
    EXPECT_EQ(StrToFloat("1,7976931348623157E308"), std::numeric_limits<double>::max());
    // Rounds down to the largest double, though beyond it.
    EXPECT_EQ(StrToFloat("1,797693134862315807E308"), std::numeric_limits<double>::max());
    EXPECT_EQ(StrToFloat("1E-400"), 0.0);
    // The first text lies more than halfway from the largest double to the next power of two, so
    // it cannot round down. 1E4000 is a valid long double and overflows only as a double.
    for (const std::string text : {"1,7976931348623159E308", "-1E309", "1E4000"}) {
        try {
            StrToFloat(text);
            ADD_FAILURE() << "accepted '" << text << "'";
        } catch (const Failure& failure) {
            EXPECT_STREQ(failure.what(), "Floating point overflow") << text;
        }
    }
    EXPECT_THROW(StrToFloat("0.32"), Failure);
}

}  // namespace
}  // namespace quorvel
