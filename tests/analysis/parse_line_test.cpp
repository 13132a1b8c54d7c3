/*
 * Feeds single log lines to ParseLine, and date texts to DateKey, and checks what comes out. The
 * results of ParseLine lie in several places, so ExpectParsed looks at the hour, minute and date
 * text arguments, at LogDate of the reader and at the lines written to a HeadlessWindow. The table
 * of cases runs twice, on a new reader and on one that has just converted the same date, and both
 * runs must agree. The ParseLineDateTest tests keep one reader over several lines, since what it
 * remembers of one line must not change what the next one gives.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/date.h"
#include "tests/analysis/analysis_support.h"

namespace quorvel::testing {
namespace {

constexpr std::int32_t kUnchanged = 77;  // the hour and minute before the line

// The expected date text is ten characters long in all cases: a short line is filled up with
// blanks, so "03-15" expects five of them after it.
struct ParseCase {
    std::string line;
    std::string dateText;
    // Stays at kUnchanged when the hour can't be read. A bad hour also ends the line, so the
    // minute then stays too, even a good one such as the 16 in "9 :16".
    std::int32_t hour = kUnchanged;
    std::int32_t minute = kUnchanged;
    // False means that LogDate must keep its earlier value. The time is read all the same:
    // 02-30-1998 21:16 fails as a date but still gives 21 and 16.
    bool dateRead = true;
    // In the order of writing, the date's message before that of the time.
    std::vector<std::string> errorLines = {};
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << ::testing::PrintToString(c.line); }

class ParseLineTest : public ::testing::TestWithParam<ParseCase> {};

// `primeDate`: a valid line of 03-15-1998 is parsed first, which takes the line through the
// path for a date already converted.
void ExpectParsed(const ParseCase& c, bool primeDate) {
    // Declared before the reader that is built on it, so it is destroyed after it.
    HeadlessWindow window;
    TReadLog readLog(window);
    if (primeDate) {
        std::int32_t hour = 0;
        std::int32_t minute = 0;
        std::string dateText;
        readLog.ParseLine("03-15-1998 21:16:50.55 - Dialing", hour, minute, dateText);
        // The window is not emptied after this, so a line written here would be counted among
        // those of the case.
        ASSERT_TRUE(window.Lines().empty());
    }
    // No case holds this date, so LogDate shows whether the line set it. It must be set after the
    // priming line, which leaves March 15 itself: otherwise the primed run would pass even if the
    // case's line assigned nothing.
    const DateValue before = EncodeDate(1997, 1, 2);
    readLog.LogDate = before;
    std::int32_t hour = kUnchanged;
    std::int32_t minute = kUnchanged;
    // Longer than the ten characters of a date text, so a tail that was not replaced would show.
    std::string dateText = "previous text that is long";

    readLog.ParseLine(c.line, hour, minute, dateText);

    EXPECT_EQ(dateText, c.dateText);
    EXPECT_EQ(hour, c.hour);
    EXPECT_EQ(minute, c.minute);
    EXPECT_EQ(window.Lines(), c.errorLines);
    if (c.dateRead) {
        EXPECT_EQ(readLog.LogDate, EncodeDate(1998, 3, 15));
    } else {
        EXPECT_EQ(readLog.LogDate, before);
    }
}

TEST_P(ParseLineTest, TakesDateAndTimeAndReportsEveryFailure) { ExpectParsed(GetParam(), false); }

TEST_P(ParseLineTest, ReadsALineOfTheLastConvertedDateAlike) { ExpectParsed(GetParam(), true); }

// Fields are taken by position: month at 0, day at 3, year at 6, hour at 11, minute at 14. "Modem
// log of the second line" thus has "em" as its day and "f " as its hour. Of several bad date parts
// the message names one, here the day.
INSTANTIATE_TEST_SUITE_P(
    Lines, ParseLineTest,
    ::testing::Values(
        ParseCase{.line = "03-15-1998 21:16:50.55 - Dialing",
                  .dateText = "03-15-1998",
                  .hour = 21,
                  .minute = 16},
        // Separators are not looked at; a blank before a digit is that digit.
        ParseCase{.line = "03/15/1998T 9x 5", .dateText = "03/15/1998", .hour = 9, .minute = 5},
        ParseCase{.line = "02-30-1998 21:16:50.55 - Dialing",
                  .dateText = "02-30-1998",
                  .hour = 21,
                  .minute = 16,
                  .dateRead = false,
                  .errorLines = {"Error while reading date [02-30-1998] : Invalid argument to "
                                 "date encode"}},
        ParseCase{.line = "03-15-1998 9 :16:50.55 - Dialing",
                  .dateText = "03-15-1998",
                  .errorLines = {"Error : Not a number at Hours position. [9 ] is not a number."}},
        ParseCase{.line = "03-15-1998 21:1x:50.55",
                  .dateText = "03-15-1998",
                  .hour = 21,
                  .errorLines = {"Error : Not a number at Minutes position. [1x] is not a "
                                 "number."}},
        ParseCase{.line = "Modem log of the second line",
                  .dateText = "Modem log ",
                  .dateRead = false,
                  .errorLines = {"Error while reading date [Modem log ] : 'em' is not a valid "
                                 "integer value",
                                 "Error : Not a number at Hours position. [f ] is not a number."}},
        // Hours of up to two characters are taken as they are, without a range check.
        ParseCase{.line = "03-15-1998 99:-5", .dateText = "03-15-1998", .hour = 99, .minute = -5},
        // Short lines: missing characters count as blanks, nothing past the end is read.
        ParseCase{.line = "",
                  .dateText = "          ",
                  .dateRead = false,
                  .errorLines = {"Error while reading date [          ] : '  ' is not a valid "
                                 "integer value",
                                 "Error : Not a number at Hours position. [  ] is not a number."}},
        ParseCase{.line = "03-15-1998 21:1",
                  .dateText = "03-15-1998",
                  .hour = 21,
                  .errorLines = {"Error : Not a number at Minutes position. [1 ] is not a "
                                 "number."}},
        ParseCase{.line = "03-15-1998 2",
                  .dateText = "03-15-1998",
                  .errorLines = {"Error : Not a number at Hours position. [2 ] is not a number."}},
        ParseCase{
            .line = "03-15",
            .dateText = "03-15     ",
            .dateRead = false,
            .errorLines = {"Error while reading date [03-15     ] : '    ' is not a valid "
                           "integer value",
                           "Error : Not a number at Hours position. [  ] is not a number."}}));

TEST(ParseLineDateTest, EachLineSetsItsOwnDate) {
    HeadlessWindow window;
    TReadLog readLog(window);
    std::int32_t hour = 0;
    std::int32_t minute = 0;
    std::string dateText;
    const char* lines[] = {"03-15-1998 10:00", "03-16-1998 10:00", "02-30-1998 10:00",
                           "03-15-1998 10:00"};
    // The third line has no valid date, so March 16 stays from the line before. The fourth must go
    // back to March 15 although a failed date came between.
    const DateValue expected[] = {EncodeDate(1998, 3, 15), EncodeDate(1998, 3, 16),
                                  EncodeDate(1998, 3, 16), EncodeDate(1998, 3, 15)};
    for (int i = 0; i < 4; ++i) {
        readLog.ParseLine(lines[i], hour, minute, dateText);
        EXPECT_EQ(readLog.LogDate, expected[i]) << lines[i];
    }
    // The one message is that of 02-30-1998.
    EXPECT_EQ(window.Lines().size(), 1u);
    // The next line repeats the date text just read. LogDate must be assigned again even so, not
    // skipped because the text is unchanged.
    readLog.LogDate = 0.0;
    readLog.ParseLine(lines[3], hour, minute, dateText);
    EXPECT_EQ(readLog.LogDate, expected[3]);
}

// A broken field that repeats gives its line again; one that changes gives its own.
TEST(ParseLineDateTest, RepeatedAndChangingBrokenFieldsEachNameTheirText) {
    HeadlessWindow window;
    TReadLog readLog(window);
    std::int32_t hour = 0;
    std::int32_t minute = 0;
    std::string dateText;
    // Each of the seven lines gives two messages. In "1a:0b" both time fields are broken, but the
    // hour's failure ends the line, so "0b" is first named where the hour is a good 10.
    for (const char* line : {"", "", "02-30-1998 1a:00", "02-30-1998 1a:0b", "02-31-1998 2b:00",
                             "02-30-1998 10:0b", ""}) {
        readLog.ParseLine(line, hour, minute, dateText);
    }
    const std::string blankDate =
        "Error while reading date [          ] : '  ' is not a valid "
        "integer value";
    const std::string blankHour = "Error : Not a number at Hours position. [  ] is not a number.";
    const std::vector<std::string> expected = {
        blankDate,
        blankHour,
        blankDate,
        blankHour,
        "Error while reading date [02-30-1998] : Invalid argument to date encode",
        "Error : Not a number at Hours position. [1a] is not a number.",
        "Error while reading date [02-30-1998] : Invalid argument to date encode",
        "Error : Not a number at Hours position. [1a] is not a number.",
        "Error while reading date [02-31-1998] : Invalid argument to date encode",
        "Error : Not a number at Hours position. [2b] is not a number.",
        "Error while reading date [02-30-1998] : Invalid argument to date encode",
        "Error : Not a number at Minutes position. [0b] is not a number.",
        blankDate,
        blankHour};
    EXPECT_EQ(window.Lines(), expected);
}

TEST(DateKeyTest, OrdersDatesAsText) {
    // Year, month, day without separators, so that comparing texts compares dates. As written,
    // "12-31-1997" would sort after "01-01-1998"; as keys, 19971231 comes before 19980101.
    EXPECT_EQ(DateKey("03-15-1998"), "19980315");
    EXPECT_LT(DateKey("12-31-1997"), DateKey("01-01-1998"));
    EXPECT_LT(DateKey("01-31-1998"), DateKey("02-01-1998"));
    // Parts that a short text lacks are left out, not filled up: "03-15" has no year and gives
    // month and day alone.
    EXPECT_EQ(DateKey("03-15-19"), "190315");
    EXPECT_EQ(DateKey("03-15"), "0315");
    EXPECT_EQ(DateKey("0"), "0");
    EXPECT_EQ(DateKey(""), "");
}

}  // namespace
}  // namespace quorvel::testing
