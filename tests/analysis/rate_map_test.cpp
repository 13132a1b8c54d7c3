/*
 * Checks how call minutes are rated and counted: which entries of the rate map Init marks cheap,
 * what it resets, and how long a call lasts. The period tests write the cheap period into the
 * settings as text, run Init and compare the map minute by minute with hand-worked ranges. Init
 * has to run after the settings are changed, since it reads them to build the map. The span and
 * creation tests need no Init.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/failure.h"
#include "tests/analysis/analysis_support.h"

namespace quorvel::testing {
namespace {

// Hours and minutes are text, as in the settings, so odd forms such as " 7" or "$7FFFFFFF" can be
// tried. The ranges count minutes from midnight: 19:30 is 19 * 60 + 30 = 1170.
struct PeriodCase {
    const char* startH;
    const char* startM;
    const char* endH;
    const char* endM;
    std::vector<std::pair<int, int>> cheapRanges;  // inclusive
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const PeriodCase& c, std::ostream* os) {
    *os << c.startH << ":" << c.startM << "-" << c.endH << ":" << c.endM;
}

class RateMapTest : public ::testing::TestWithParam<PeriodCase> {};

TEST_P(RateMapTest, CheapEntriesAreExactlyThePeriodInsideTheMap) {
    const PeriodCase& period = GetParam();
    AnalysisBench bench;
    bench.settings().StartCheapTimeH = period.startH;
    bench.settings().StartCheapTimeM = period.startM;
    bench.settings().EndCheapTimeH = period.endH;
    bench.settings().EndCheapTimeM = period.endM;
    // Nonzero starting values let the checks below tell a counter that Init resets from one it
    // leaves alone.
    bench.readLog.CheapMinutes = 7;
    bench.readLog.ExpMinutes = 8;
    bench.readLog.FreeMinutes = 9;

    bench.readLog.Init();

    // The map has an entry for minute 1440 too, hence the <= here.
    for (int minute = 0; minute <= kMinutesPerDay; ++minute) {
        bool cheap = false;
        for (const auto& [first, last] : period.cheapRanges) {
            cheap = cheap || (first <= minute && minute <= last);
        }
        // 0 marks a cheap minute and 1 a normal one. ASSERT stops at the first wrong minute rather
        // than reporting up to 1441 of them.
        ASSERT_EQ(bench.readLog.RateMap[minute], cheap ? 0 : 1) << "minute " << minute;
    }
    EXPECT_EQ(bench.readLog.CheapMinutes, 0);
    EXPECT_EQ(bench.readLog.ExpMinutes, 0);
    EXPECT_EQ(bench.readLog.FreeMinutes, 9);
}

// A start later than the end wraps over midnight: 19:30-08:00 gives 1170 to 1440 and 0 to 480.
// With 25:00-01:00 the start, 1500, lies past the map, so only 0 to 60 remains. Equal bounds mark
// a single minute.
INSTANTIATE_TEST_SUITE_P(
    Periods, RateMapTest,
    ::testing::Values(PeriodCase{"19", "30", "08", "00", {{0, 480}, {1170, 1440}}},
                      PeriodCase{"08", "00", "19", "30", {{480, 1170}}},
                      PeriodCase{" 7", "00", "07", "00", {{420, 420}}},
                      PeriodCase{"00", "00", "00", "00", {{0, 0}}},
                      PeriodCase{"00", "00", "24", "00", {{0, 1440}}},
                      PeriodCase{"19", "30", "24", "00", {{1170, 1440}}},
                      // Bounds outside the day: only what lies inside the map is written.
                      PeriodCase{"-5", "00", "02", "00", {{0, 120}}},
                      PeriodCase{"20", "00", "99", "99", {{1200, 1440}}},
                      PeriodCase{"99", "00", "99", "30", {}},
                      PeriodCase{"-9", "00", "-8", "00", {}},
                      PeriodCase{"30", "00", "-1", "00", {}},
                      PeriodCase{"25", "00", "01", "00", {{0, 60}}},
                      PeriodCase{"$7FFFFFFF", "$7FFFFFFF", "-2147483648", "-2147483648", {}},
                      PeriodCase{"-2147483648", "0", "2147483647", "0", {{0, 1440}}}));

TEST(RateMapInitTest, FailedConversionLeavesEveryMinuteNormal) {
    AnalysisBench bench;
    bench.readLog.CheapMinutes = 3;
    bench.readLog.ExpMinutes = 4;
    // Only one of the four texts is bad, so this also shows that no cheap entries are left behind
    // when a conversion throws.
    bench.settings().EndCheapTimeH = "8h";
    try {
        bench.readLog.Init();
        FAIL() << "Init accepted a period text that is no number";
    } catch (const Failure& failure) {
        EXPECT_STREQ(failure.what(), "'8h' is not a valid integer value");
    }
    for (int minute = 0; minute <= kMinutesPerDay; ++minute) {
        ASSERT_EQ(bench.readLog.RateMap[minute], 1) << "minute " << minute;
    }
    EXPECT_EQ(bench.readLog.CheapMinutes, 0);
    EXPECT_EQ(bench.readLog.ExpMinutes, 0);
}

// The span is end - start + 1, plus 1440 when the end is before the start: 23:00-01:00 gives 60 -
// 1380 + 1 + 1440 = 121.
TEST(CallSpanTest, CountsBothEndsAndOneMidnight) {
    struct Case {
        TCallTimes times;
        std::int32_t span;
    };
    const Case cases[] = {
        {{10, 0, 10, 0}, 1},
        {{23, 59, 0, 0}, 2},
        {{10, 1, 10, 0}, 1440},
        {{21, 5, 21, 47}, 43},
        {{9, 5, 10, 0}, 56},
        {{23, 0, 1, 0}, 121},
        // A corrupt log can give hours up to 99; the result is still the plain formula.
        {{99, 0, 0, 0}, 1440 - 5940 + 1},
        // Beyond any log: no overflow, the result stops at the 32-bit limits.
        {{-2147483647 - 1, 0, 2147483647, 59}, 2147483647},
        {{2147483647, 59, 2147483647, 59}, 1},
    };
    for (const Case& c : cases) {
        const TCallTimes& t = c.times;
        EXPECT_EQ(TReadLog::CallSpan(t), c.span)
            << t.StartHour << ":" << t.StartMinute << "-" << t.EndHour << ":" << t.EndMinute;
        // Both overloads must agree.
        EXPECT_EQ(TReadLog::CallSpan(t.StartHour, t.StartMinute, t.EndHour, t.EndMinute), c.span);
    }
}

TEST(TReadLogCreationTest, StartsAllZero) {
    HeadlessWindow window;
    const TReadLog readLog(window);
    EXPECT_EQ(readLog.CheapMinutes, 0);
    EXPECT_EQ(readLog.Totals.Dials, 0u);
    EXPECT_EQ(readLog.Totals.DialTotal.Value(), 0.0L);
    EXPECT_EQ(readLog.CallTimes.EndMinute, 0);
    EXPECT_EQ(readLog.LogDate, 0.0);
    // Init uses 0 for cheap, so a new map does not show normal minutes until Init has run.
    for (const std::uint8_t entry : readLog.RateMap) {
        ASSERT_EQ(entry, 0);
    }
    EXPECT_FALSE(readLog.LogFile.IsOpen());
    EXPECT_FALSE(readLog.TempFile.IsOpen());
}

}  // namespace
}  // namespace quorvel::testing
