#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "platform/date.h"
#include "tests/analysis/analysis_support.h"

namespace quorvel::testing {
namespace {

const DateValue kMondayDate = EncodeDate(1998, 3, 16);
const DateValue kSundayDate = EncodeDate(1998, 3, 15);

struct PriceCase {
    TCallTimes times;
    bool is173;
    std::int32_t effect;
    DateValue logDate;
    std::int32_t free;
    std::int32_t exp;
    std::int32_t cheap;
    long double price;
    std::string description;
    std::string callLine;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const PriceCase& c, std::ostream* os) { *os << c.callLine; }

class PriceCallTest : public ::testing::TestWithParam<PriceCase> {};

TEST_P(PriceCallTest, SplitsPricesAndDescribesTheCall) {
    const PriceCase& c = GetParam();
    AnalysisBench bench;
    bench.settings().Effect = c.effect;
    bench.window.SetExtInfoChecked(true);
    bench.readLog.LogDate = c.logDate;

    const Real48 price = bench.readLog.PriceCall(c.times, c.is173);
    bench.readLog.AddCallLine(c.times, "03-16-1998", price, c.is173);

    EXPECT_NEAR(static_cast<double>(price.Value()), static_cast<double>(c.price), 1e-9);
    EXPECT_EQ(bench.readLog.FreeMinutes, c.free);
    EXPECT_EQ(bench.readLog.ExpMinutes, c.exp);
    EXPECT_EQ(bench.readLog.CheapMinutes, c.cheap);
    const std::string dateLine =
        c.logDate == kSundayDate ? "Sunday, March 15, 1998:" : "Monday, March 16, 1998:";
    const std::vector<std::string> expected = {dateLine, c.description, c.callLine, ""};
    EXPECT_EQ(bench.window.Lines(), expected);
    EXPECT_TRUE(bench.window.Messages().empty());
}

// Default tariff: cheap 19:30 to 08:00, Sundays cheap, 0,32 normal, 0,16 cheap, 0,08 *173*,
// dial 0,125 or 1,5 with *173* after 30 minutes. Call lines show the 6-byte sums: 6,88 is
// held as 6,87999..., so 6,88 + 0,125 comes out as 7,00.
INSTANTIATE_TEST_SUITE_P(Calls, PriceCallTest,
                         ::testing::Values(PriceCase{{21, 5, 21, 47},
                                                     false,
                                                     0,
                                                     kMondayDate,
                                                     0,
                                                     0,
                                                     43,
                                                     6.88L,
                                                     "0'43\" cheap time:",
                                                     "03-16-1998 : 21:05-21:47 = 7,00"},
                                           PriceCase{{19, 25, 19, 34},
                                                     false,
                                                     0,
                                                     kMondayDate,
                                                     0,
                                                     5,
                                                     5,
                                                     2.4L,
                                                     "0'5\" exp. time and 0'5\" cheap time:",
                                                     "03-16-1998 : 19:25-19:34 = 2,53"},
                                           PriceCase{{23, 59, 0, 1},
                                                     false,
                                                     0,
                                                     kMondayDate,
                                                     0,
                                                     0,
                                                     3,
                                                     0.48L,
                                                     "0'3\" cheap time:",
                                                     "03-16-1998 : 23:59-00:01 = 0,60"},
                                           PriceCase{{23, 50, 0, 30},
                                                     false,
                                                     20,
                                                     kMondayDate,
                                                     20,
                                                     0,
                                                     21,
                                                     3.36L,
                                                     "0'21\" cheap time:",
                                                     "03-16-1998 : 23:50-00:30 = 3,49"},
                                           PriceCase{{10, 0, 10, 19},
                                                     false,
                                                     20,
                                                     kMondayDate,
                                                     20,
                                                     0,
                                                     0,
                                                     0.0L,
                                                     "This was a free call:",
                                                     "03-16-1998 : 10:00-10:19 = 0,13"},
                                           PriceCase{{10, 0, 10, 19},
                                                     false,
                                                     20,
                                                     kSundayDate,
                                                     20,
                                                     0,
                                                     0,
                                                     0.0L,
                                                     "0'0\" cheap time:",
                                                     "03-16-1998 : 10:00-10:19 = 0,13"},
                                           PriceCase{{10, 0, 10, 9},
                                                     false,
                                                     0,
                                                     kSundayDate,
                                                     0,
                                                     0,
                                                     10,
                                                     1.6L,
                                                     "0'10\" cheap time:",
                                                     "03-16-1998 : 10:00-10:09 = 1,73"},
                                           PriceCase{{10, 0, 10, 40},
                                                     true,
                                                     0,
                                                     kSundayDate,
                                                     0,
                                                     0,
                                                     41,
                                                     3.28L,
                                                     "0'41\" cheap time *173* used:",
                                                     "03-16-1998 : 10:00-10:40 = 4,78"},
                                           PriceCase{{10, 0, 10, 30},
                                                     true,
                                                     0,
                                                     kMondayDate,
                                                     0,
                                                     31,
                                                     0,
                                                     9.92L,
                                                     "0'31\" exp. time *173* used:",
                                                     "03-16-1998 : 10:00-10:30 = 11,42"},
                                           PriceCase{{10, 0, 10, 29},
                                                     true,
                                                     0,
                                                     kMondayDate,
                                                     0,
                                                     30,
                                                     0,
                                                     9.6L,
                                                     "0'30\" exp. time:",
                                                     "03-16-1998 : 10:00-10:29 = 9,73"},
                                           PriceCase{{10, 0, 10, 32},
                                                     true,
                                                     5,
                                                     kMondayDate,
                                                     5,
                                                     28,
                                                     0,
                                                     8.96L,
                                                     "0'28\" exp. time:",
                                                     "03-16-1998 : 10:00-10:32 = 10,46"},
                                           PriceCase{
                                               {19, 0, 19, 59},
                                               true,
                                               0,
                                               kMondayDate,
                                               0,
                                               30,
                                               30,
                                               12.0L,
                                               "0'30\" exp. time and 0'30\" cheap time *173* used:",
                                               "03-16-1998 : 19:00-19:59 = 13,50"},
                                           PriceCase{{7, 0, 6, 59},
                                                     false,
                                                     0,
                                                     kMondayDate,
                                                     0,
                                                     689,
                                                     751,
                                                     340.64L,
                                                     "11'29\" exp. time and 12'31\" cheap time:",
                                                     "03-16-1998 : 07:00-06:59 = 340,77"},
                                           PriceCase{{9, 5, 10, 0},
                                                     false,
                                                     0,
                                                     kMondayDate,
                                                     0,
                                                     56,
                                                     0,
                                                     17.92L,
                                                     "0'56\" exp. time:",
                                                     "03-16-1998 : 09:05-10:00 = 18,05"}));

TEST(PriceCallExtInfoTest, WithoutExtendedInformationOnlyTheCallLine) {
    AnalysisBench bench;
    bench.readLog.LogDate = kMondayDate;
    const TCallTimes times{21, 5, 21, 47};
    bench.readLog.AddCallLine(times, "03-16-1998", bench.readLog.PriceCall(times, false), false);
    EXPECT_EQ(bench.window.Lines(), std::vector<std::string>{"03-16-1998 : 21:05-21:47 = 7,00"});
}

TEST(PriceCallSaturdayTest, CheapSaturdayMakesEveryChargedMinuteCheap) {
    AnalysisBench bench;
    bench.settings().CheapSaturday = true;
    bench.readLog.LogDate = EncodeDate(1998, 3, 14);
    const Real48 price = bench.readLog.PriceCall({10, 0, 10, 9}, false);
    EXPECT_NEAR(static_cast<double>(price.Value()), 1.6, 1e-9);
    EXPECT_EQ(bench.readLog.CheapMinutes, 10);
    EXPECT_EQ(bench.readLog.ExpMinutes, 0);
}

// Hours up to 99 from a corrupt log, or any 32-bit value in a direct call or the settings:
// the walk stays inside the map, long walks go by whole days, the counters stop at their
// limits.
TEST(PriceCallRangeTest, OddTimesAndEffectsStayInsideTheMap) {
    struct Case {
        TCallTimes times;
        std::int32_t effect;
        std::int64_t normal;
        std::int64_t cheap;
        std::int32_t free;
    };
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    const Case cases[] = {
        // -05:00 to 99:99: 6340 minutes from 19:00 = 4 days, then 19:00..04:39.
        {{-5, 0, 99, 99}, 0, 4 * 689 + 30, 6340 - (4 * 689 + 30), 0},
        // A negative Effect charges minutes before the call: 1 + 4320 from 10:00 three days
        // earlier.
        {{10, 0, 10, 0}, -4320, 3 * 689 + 1, 4321 - (3 * 689 + 1), -4320},
        {{10, 0, 10, 0}, kMin, -1, -1, kMin},
        {{10, 0, 10, 0}, kMax, 0, 0, 1},
        // Times beyond any log make a negative span: nothing charged.
        {{kMax, kMax, kMin, kMin}, 0, 0, 0, kMin},
    };
    for (const Case& c : cases) {
        AnalysisBench bench;
        bench.settings().Effect = c.effect;
        bench.readLog.LogDate = kMondayDate;
        const std::int64_t billable = c.effect < 0 || TReadLog::CallSpan(c.times) > c.effect
                                          ? TReadLog::CallSpan(c.times) - std::int64_t{c.effect}
                                          : 0;
        bench.readLog.PriceCall(c.times, false);
        const std::int64_t exp = bench.readLog.ExpMinutes;
        const std::int64_t cheap = bench.readLog.CheapMinutes;
        EXPECT_EQ(bench.readLog.FreeMinutes, c.free) << "effect " << c.effect;
        if (c.normal >= 0) {
            EXPECT_EQ(exp, c.normal) << "effect " << c.effect;
            EXPECT_EQ(cheap, c.cheap) << "effect " << c.effect;
        } else {
            // Walks too long to spell out: every charged minute is counted once.
            EXPECT_EQ(exp + cheap, std::min<std::int64_t>(billable, 2 * std::int64_t{kMax}))
                << "effect " << c.effect;
            EXPECT_NEAR(static_cast<double>(exp) / static_cast<double>(exp + cheap), 689.0 / 1440,
                        1e-3);
        }
    }
}

TEST(PriceCallRangeTest, WholeDaysCountTheMinutesOfTheMapInUse) {
    AnalysisBench bench;
    bench.settings().StartCheapTimeH = "12";
    bench.settings().StartCheapTimeM = "00";
    bench.settings().EndCheapTimeH = "12";
    bench.settings().EndCheapTimeM = "59";
    bench.readLog.Init();
    bench.settings().Effect = -2 * 1440;
    bench.readLog.LogDate = kMondayDate;
    bench.readLog.PriceCall({12, 30, 12, 30}, false);  // 2 days and the minute 12:30
    EXPECT_EQ(bench.readLog.ExpMinutes, 2 * 1380);
    EXPECT_EQ(bench.readLog.CheapMinutes, 2 * 60 + 1);
}

TEST(PriceCallRangeTest, CountersStopAtTheirLimits) {
    AnalysisBench bench;
    bench.settings().Effect = std::numeric_limits<std::int32_t>::min();
    bench.readLog.LogDate = kSundayDate;  // every charged minute cheap
    bench.readLog.PriceCall({10, 0, 10, 0}, false);
    bench.readLog.PriceCall({10, 0, 10, 0}, false);
    EXPECT_EQ(bench.readLog.CheapMinutes, std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(bench.readLog.FreeMinutes, std::numeric_limits<std::int32_t>::min());
}

TEST(PriceCallFailureTest, OverflowShowsItsMessageAndPricesZero) {
    AnalysisBench bench;
    bench.window.SetExtInfoChecked(true);
    bench.settings().ExpUnitPrice = 1e300;
    bench.readLog.LogDate = kMondayDate;

    const Real48 price = bench.readLog.PriceCall({10, 0, 10, 9}, false);

    EXPECT_EQ(price.Value(), 0.0L);
    EXPECT_EQ(bench.readLog.ExpMinutes, 10);
    ASSERT_EQ(bench.window.Messages().size(), 1u);
    EXPECT_EQ(bench.window.Messages()[0].text, "Floating point overflow");
    EXPECT_EQ(bench.window.Messages()[0].title, "Error");
    EXPECT_FALSE(bench.window.Messages()[0].hasHelpButton);
    EXPECT_EQ(bench.window.Lines(), std::vector<std::string>{"Monday, March 16, 1998:"});
}

TEST(HoursMinutesTest, NoLeadingZeros) {
    EXPECT_EQ(TReadLog::HoursMinutes(65), "1'5\"");
    EXPECT_EQ(TReadLog::HoursMinutes(0), "0'0\"");
    EXPECT_EQ(TReadLog::HoursMinutes(600), "10'0\"");
    EXPECT_EQ(TReadLog::HoursMinutes(1439), "23'59\"");
}

TEST(AddCallLineTest, TimesGetTwoDigitsAndThePriceItsDialPrice) {
    AnalysisBench bench;
    bench.readLog.AddCallLine({9, 5, 10, 0}, "03-15-1998", Real48::FromExtended(2.0L), false);
    bench.readLog.AddCallLine({123, -5, 0, 0}, "x", Real48(), false);
    // *173* start price only once the whole call lasts more than Effect173 minutes.
    bench.readLog.AddCallLine({10, 0, 10, 29}, "d", Real48(), true);
    bench.readLog.AddCallLine({10, 0, 10, 30}, "d", Real48(), true);
    EXPECT_EQ(
        bench.window.Lines(),
        (std::vector<std::string>{"03-15-1998 : 09:05-10:00 = 2,13", "x : 123:-5-00:00 = 0,13",
                                  "d : 10:00-10:29 = 0,13", "d : 10:00-10:30 = 1,50"}));
}

}  // namespace
}  // namespace quorvel::testing
