/*
 * Checks the conversion between calendar days and DateValue, a count of days in which 30 December
 * 1899 is 0, and the text formatted from it. EncodeDate, which the first table compares with
 * literal day counts, supplies the dates for most of the weekday, decoding and formatting checks.
 * Names and patterns come from a RegionalSettings passed to each formatting call, so the expected
 * texts do not depend on the machine's locale. Only the last test reads the real clock.
 */
#include "platform/date.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <ctime>
#include <string>

#include "platform/failure.h"

namespace quorvel {
namespace {

// One expected row: a date, its day count and its weekday, from 1 for Sunday to 7 for Saturday.
struct CalendarDay {
    int year, month, day;
    DateValue value;
    int weekday;
};

TEST(EncodeDate, CountsDaysFromTheThirtiethOfDecember1899) {
    const CalendarDay cases[] = {
        {1899, 12, 30, 0, 7},
        {1899, 12, 31, 1, 1},
        {1899, 12, 29, -1, 6},
        {1900, 1, 1, 2, 2},
        {1900, 3, 1, 61, 5},  // 1900 has no 29 February
        {1998, 3, 15, 35869, 1},
        {2000, 2, 29, 36585, 3},
        {2000, 3, 1, 36586, 4},
        {1, 1, 1, -693593, 2},
        {9999, 12, 31, 2958465, 6},
        {1752, 9, 2, -53809, 7},  // the Gregorian calendar, also before it was adopted
    };
    for (const CalendarDay& c : cases) {
        EXPECT_EQ(EncodeDate(c.year, c.month, c.day), c.value) << c.year << '-' << c.month;
        EXPECT_EQ(DayOfWeek(c.value), c.weekday) << c.year << '-' << c.month;
    }
}

TEST(EncodeDate, RefusesDaysThatDoNotExist) {
    // Each row is wrong in one part only. 257 would become 1 if it were cut to eight bits, so the
    // range has to be checked on the whole int.
    const int invalid[][3] = {{1998, 2, 30}, {1900, 2, 29}, {1999, 2, 29}, {1998, 4, 31},
                              {1998, 13, 1}, {1998, 0, 1},  {1998, 1, 0},  {0, 1, 1},
                              {10000, 1, 1}, {1998, 1, 32}, {-5, 1, 1},    {1998, 257, 1},
                              {1998, 1, 257}};
    for (const auto& date : invalid) {
        try {
            EncodeDate(date[0], date[1], date[2]);
            ADD_FAILURE() << date[0] << '-' << date[1] << '-' << date[2];
        } catch (const Failure& failure) {
            EXPECT_STREQ(failure.what(), "Invalid argument to date encode");
        }
    }
    EXPECT_EQ(EncodeDate(2004, 2, 29) - EncodeDate(2004, 2, 28), 1);
}

// -1.25 is cut towards zero to -1, 29 December 1899, a Friday (6). Rounding down would give -2, a
// Thursday.
TEST(DayOfWeek, TakesTheWholeDayOfAFractionalValue) {
    EXPECT_EQ(DayOfWeek(0.75), 7);
    // Before day 0 the fraction is a time of the day that the whole part names.
    EXPECT_EQ(DayOfWeek(-1.25), 6);
    // In C++ -7 % 7 is 0 and -8 % 7 is -1, and both still have to end up within 1 to 7.
    EXPECT_EQ(DayOfWeek(-7), 7);
    EXPECT_EQ(DayOfWeek(-8), 6);
}

// 1e300 fits no integer type, and converting it would be undefined, so the limits must apply while
// the value is still floating point. NaN, which compares false with everything, counts as the
// first day.
TEST(DayOfWeek, TakesValuesBeyondTheCalendarAsItsEnds) {
    const RegionalSettings neutral = RegionalSettings::Neutral();
    EXPECT_EQ(DayOfWeek(1e300), DayOfWeek(EncodeDate(9999, 12, 31)));
    EXPECT_EQ(FormatDateTime("yyyy-mm-dd", 1e300, neutral), "9999-12-31");
    EXPECT_EQ(FormatDateTime("yyyy-mm-dd", -1e300, neutral), "0001-01-01");
    EXPECT_EQ(FormatDateTime("yyyy-mm-dd", std::nan(""), neutral), "0001-01-01");
}

struct Formatted {
    std::string pattern;
    std::string text;
};

TEST(DecodeDate, GivesBackWhatEncodeDateTook) {
    const CivilDate dates[] = {
        {1, 1, 1}, {1899, 12, 30}, {1998, 3, 15}, {2000, 2, 29}, {9999, 12, 31}};
    for (const CivilDate& date : dates) {
        const CivilDate decoded = DecodeDate(EncodeDate(date.year, date.month, date.day));
        // The extra parentheses keep the commas within the braces from splitting the macro's
        // arguments.
        EXPECT_EQ((std::array{decoded.year, decoded.month, decoded.day}),
                  (std::array{date.year, date.month, date.day}));
    }
    // Beyond the calendar: its first and last days.
    EXPECT_EQ(DecodeDate(-1e9).year, 1);
    EXPECT_EQ(DecodeDate(1e9).year, 9999);
}

TEST(FormatDateTime, ExpandsPatternLettersInTheNeutralSettings) {
    const RegionalSettings neutral = RegionalSettings::Neutral();
    const DateValue date = EncodeDate(1998, 3, 5);
    // The length of a run of one letter picks the form, and ddddd and dddddd stand for the short
    // and long date formats of the settings. Quoted text is copied without its quotes, even when
    // the closing one is absent, and the capital D of "Date" is no pattern letter.
    const Formatted cases[] = {
        {"d", "5"},
        {"dd", "05"},
        {"ddd", "Thu"},
        {"dddd", "Thursday"},
        {"ddddd", "03/05/98"},
        {"dddddd", "March 5, 1998"},
        {"m/d/yy", "3/5/98"},
        {"mmm mmmm", "Mar March"},
        {"yyyy-mm-dd", "1998-03-05"},
        {"\"dd mm\" dd", "dd mm 05"},
        {"\"unclosed d", "unclosed d"},
        {"Date: d.", "Date: 5."},
        {"", ""},
    };
    for (const Formatted& c : cases) EXPECT_EQ(FormatDateTime(c.pattern, date, neutral), c.text);
    EXPECT_EQ(FormatDateTime("dddd, dddddd", EncodeDate(1998, 3, 15), neutral),
              "Sunday, March 15, 1998");
    // Two digits drop the century: day 0 lies in 1899, so its year shows as 99.
    EXPECT_EQ(FormatDateTime("ddddd", 0, neutral), "12/30/99");
    EXPECT_EQ(FormatDateTime("yy yyyy", EncodeDate(2005, 1, 1), neutral), "05 2005");
    EXPECT_EQ(FormatDateTime("yyyy", EncodeDate(7, 1, 1), neutral), "0007");
}

TEST(FormatDateTime, UsesTheGivenNamesAndFormats) {
    RegionalSettings regional = RegionalSettings::Neutral();
    regional.ShortDateFormat = "dd.mm.yyyy";
    regional.LongDateFormat = "d. mmmm yyyy";
    // The name arrays start at 0 while DayOfWeek starts at 1: Sunday is [0] here, and March is
    // [2].
    regional.LongDayNames[0] = "Sonntag";
    regional.LongMonthNames[2] = "März";
    // A format that names itself is expanded once, not for ever.
    regional.ShortDayNames[0] = "So";
    EXPECT_EQ(FormatDateTime("dddd, ddddd", EncodeDate(1998, 3, 15), regional),
              "Sonntag, 15.03.1998");
    EXPECT_EQ(FormatDateTime("ddd dddddd", EncodeDate(1998, 3, 15), regional), "So 15. März 1998");
    // The inner ddddd gives nothing, and the remaining "/dd" is expanded as usual, hence "/15".
    regional.ShortDateFormat = "ddddd/dd";
    EXPECT_EQ(FormatDateTime("ddddd", EncodeDate(1998, 3, 15), regional), "/15");
}

TEST(SystemClock, GivesTodaysLocalDate) {
    // Read before SystemClock, so the check below has to allow for one day later but not for one
    // earlier.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const DateValue expected = EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    const DateValue today = SystemClock().Today();
    // Midnight may pass between the two readings.
    EXPECT_TRUE(today == expected || today == expected + 1) << today << " " << expected;
}

}  // namespace
}  // namespace quorvel
