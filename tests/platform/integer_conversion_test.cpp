/*
 * Fixes which texts read as 32-bit integers by sending a table of accepted and a table of rejected
 * texts through both StrToInt and TryStrToInt. The two must agree: where one gives a value the
 * other gives the same, and where TryStrToInt gives an empty optional, StrToInt throws a Failure.
 */
#include "platform/integer_conversion.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/failure.h"

namespace quorvel {
namespace {

struct Accepted {
    std::string text;
    std::int32_t value;
};

TEST(StrToInt, AcceptsDecimalAndHexadecimalForms) {
    // Hexadecimal digits fill the 32 bits as they stand, so $80000000 is the lowest value and
    // $FFFFFFFF is -1. Leading zeros do not count towards the width: $000000001 has nine digits
    // and gives 1.
    const Accepted cases[] = {
        {"0", 0},
        {"42", 42},
        {"  7", 7},
        {" 5", 5},
        {"+15", 15},
        {"-15", -15},
        {"0030", 30},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"$1E", 30},
        {"$1e", 30},
        {"  $ff", 255},
        {"$7FFFFFFF", 2147483647},
        {"$80000000", -2147483647 - 1},
        {"$FFFFFFFF", -1},
        {"$000000001", 1},
    };
    for (const Accepted& c : cases) {
        EXPECT_EQ(StrToInt(c.text), c.value) << c.text;
        EXPECT_EQ(TryStrToInt(c.text), c.value) << c.text;
    }
}

TEST(StrToInt, RejectsEverythingElseQuotingTheWholeText) {
    // Only leading spaces are skipped, so a leading tab or a trailing space is refused, and a sign
    // cannot go with $.
    const std::string rejected[] = {
        "",    "   ",          "-",           "+",           "$",          "1 ",
        "2 ",  "1a",           "abc",         "12:30",       "1,5",        "--1",
        "+-1", "-$1",          "$-1",         "$ 1",         "- 1",        "0x1E",
        "$1G", "2147483648",   "-2147483649", "99999999999", "$100000000", "\t1",
        "1\n", "\xef\xbc\x91",
    };
    for (const std::string& text : rejected) {
        EXPECT_FALSE(TryStrToInt(text).has_value()) << text;
        try {
            StrToInt(text);
            // Reached only when StrToInt returns; without it a missing exception would pass
            // unnoticed.
            ADD_FAILURE() << "accepted '" << text << "'";
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.what(), "'" + text + "' is not a valid integer value");
        }
    }
}

}  // namespace
}  // namespace quorvel
