/*
 * Checks how a call is split into free, normal and cheap minutes, what it costs and which lines it
 * leaves in the window. A PriceCase goes through Apply, which changes the bench's settings, then
 * PriceCall, which splits and prices the call for the weekday of LogDate, then AddCallLine, which
 * adds the dial price and writes the call line. LogDate and the settings must therefore be in
 * place before PriceCall. The range tests after the table use times and settings far outside a
 * normal log, and the last ones cover a price that overflows and the formatting of times and
 * prices.
 */
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/date.h"
#include "tests/analysis/analysis_support.h"

namespace quorvel::testing {
namespace {

// Defined above the LogDay constants that copy it: objects of one file that are initialized at run
// time are initialized in the order of their definitions.
const DateValue kMondayDate = EncodeDate(1998, 3, 16);
const DateValue kSundayDate = EncodeDate(1998, 3, 15);

// A date of the call and the line that extended information writes for it.
struct LogDay {
    DateValue date;
    const char* line;
};

const LogDay kOnMonday{kMondayDate, "Monday, March 16, 1998:"};
const LogDay kOnSunday{kSundayDate, "Sunday, March 15, 1998:"};
// Not a cheap day under the default tariff, so CheapSaturday can be seen to make a difference.
const LogDay kOnSaturday{EncodeDate(1998, 3, 14), "Saturday, March 14, 1998:"};

struct PricedCall {
    // Start hour and minute, then end hour and minute. Both end minutes count, so 21:05 to 21:47
    // is 43 minutes. An end before the start lies on the next day: 23:59 to 00:01 is 3 minutes.
    TCallTimes times;
    LogDay day = kOnMonday;
    // Lowers the price of cheap minutes but not of normal ones: 31 daytime minutes still cost 31 *
    // 0,32 = 9,92, while 41 on a Sunday cost 41 * 0,08 = 3,28.
    bool is173 = false;
};

// The switches a case changes; the others keep the default tariff: cheap 19:30 to 08:00,
// Sundays cheap, no free minutes, 0,32 normal, 0,16 cheap, 0,08 *173*, dial 0,125 or 1,5
// with *173* after 30 minutes.
struct Tariff {
    // Free minutes at the start of a call. With 20 of them, 23:50 to 00:30 has 41 minutes, of
    // which 21 are charged.
    std::optional<std::int32_t> effect = std::nullopt;
    std::optional<bool> cheapSaturday = std::nullopt;
    std::optional<bool> cheapSunday = std::nullopt;
    // The limit itself is not enough: a call of 11 minutes gets the *173* prices with 10 here, but
    // not with 11.
    std::optional<std::int32_t> effect173 = std::nullopt;
    std::optional<double> dialPrice173 = std::nullopt;
    std::optional<long double> unitPrice173 = std::nullopt;
};

// An empty option writes the present setting back, so the defaults of the bench stay.
void Apply(const Tariff& tariff, Settings& settings) {
    settings.Effect = tariff.effect.value_or(settings.Effect);
    settings.CheapSaturday = tariff.cheapSaturday.value_or(settings.CheapSaturday);
    settings.CheapSunday = tariff.cheapSunday.value_or(settings.CheapSunday);
    settings.Effect173 = tariff.effect173.value_or(settings.Effect173);
    settings.DialPrice173 = tariff.dialPrice173.value_or(settings.DialPrice173);
    // This setting is a 6-byte real and is converted, so it can't go through value_or like the
    // others.
    if (tariff.unitPrice173) {
        settings.UnitPrice173 = Real48::FromExtended(*tariff.unitPrice173);
    }
}

// The three counts are what PriceCall leaves in FreeMinutes, ExpMinutes and CheapMinutes. For
// 19:25 to 19:34 they are 0, 5 and 5, because 19:30 is already cheap.
struct Charge {
    std::int32_t free = 0;
    std::int32_t exp = 0;
    std::int32_t cheap = 0;
    // Without the dial price, which appears in the call line alone: 5 * 0,32 + 5 * 0,16 = 2,40
    // here, and 2,40 + 0,125 shown there as 2,53.
    long double price = 0.0L;
};

struct PriceCase {
    const char* name;
    PricedCall call;
    Tariff tariff = {};
    Charge charge;
    // The day's line and the closing empty line are added by the test. A call with no charged
    // minutes is described as free on a normal day, but as 0'0" cheap time on a cheap one.
    std::vector<std::string> lines;  // the description and the call line
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const PriceCase& c, std::ostream* os) { *os << c.name; }

class PriceCallTest : public ::testing::TestWithParam<PriceCase> {};

TEST_P(PriceCallTest, SplitsPricesAndDescribesTheCall) {
    const PriceCase& c = GetParam();
    AnalysisBench bench;
    Apply(c.tariff, bench.settings());
    bench.window.SetExtInfoChecked(true);
    // The weekday for the tariff comes from here. The date text given to AddCallLine is just
    // printed, which is why Sunday cases show 03-16-1998 too.
    bench.readLog.LogDate = c.call.day.date;

    // PriceCall writes the day and the description, AddCallLine the call line and then an empty
    // line, so the order of the two calls is the order of the lines expected below.
    const Real48 price = bench.readLog.PriceCall(c.call.times, c.call.is173);
    bench.readLog.AddCallLine(c.call.times, "03-16-1998", price, c.call.is173);

    // The price is a 6-byte real and can't hold most decimal fractions exactly, so it is compared
    // with a tolerance.
    EXPECT_NEAR(static_cast<double>(price.Value()), static_cast<double>(c.charge.price), 1e-9);
    EXPECT_EQ(bench.readLog.FreeMinutes, c.charge.free);
    EXPECT_EQ(bench.readLog.ExpMinutes, c.charge.exp);
    EXPECT_EQ(bench.readLog.CheapMinutes, c.charge.cheap);
    std::vector<std::string> expected = {c.call.day.line};
    expected.insert(expected.end(), c.lines.begin(), c.lines.end());
    expected.emplace_back();
    EXPECT_EQ(bench.window.Lines(), expected);
    // A failure in pricing would show a message and return zero, so none may be there.
    EXPECT_TRUE(bench.window.Messages().empty());
}

// Call lines show the 6-byte sums: 6,88 is held as 6,87999..., so 6,88 + 0,125 comes out as
// 7,00.
INSTANTIATE_TEST_SUITE_P(
    Calls, PriceCallTest,
    ::testing::Values(
        PriceCase{.name = "EveningCheap",
                  .call = {.times = {21, 5, 21, 47}},
                  .charge = {.cheap = 43, .price = 6.88L},
                  .lines = {"0'43\" cheap time:", "03-16-1998 : 21:05-21:47 = 7,00"}},
        PriceCase{
            .name = "IntoTheCheapPeriod",
            .call = {.times = {19, 25, 19, 34}},
            .charge = {.exp = 5, .cheap = 5, .price = 2.4L},
            .lines = {"0'5\" exp. time and 0'5\" cheap time:", "03-16-1998 : 19:25-19:34 = 2,53"}},
        PriceCase{.name = "AcrossMidnight",
                  .call = {.times = {23, 59, 0, 1}},
                  .charge = {.cheap = 3, .price = 0.48L},
                  .lines = {"0'3\" cheap time:", "03-16-1998 : 23:59-00:01 = 0,60"}},
        PriceCase{.name = "Daytime",
                  .call = {.times = {9, 5, 10, 0}},
                  .charge = {.exp = 56, .price = 17.92L},
                  .lines = {"0'56\" exp. time:", "03-16-1998 : 09:05-10:00 = 18,05"}},
        PriceCase{.name = "WholeDayLessAMinute",
                  .call = {.times = {7, 0, 6, 59}},
                  .charge = {.exp = 689, .cheap = 751, .price = 340.64L},
                  .lines = {"11'29\" exp. time and 12'31\" cheap time:",
                            "03-16-1998 : 07:00-06:59 = 340,77"}},
        // Free minutes, charged from the first minute after them.
        PriceCase{.name = "FreeMinutesAcrossMidnight",
                  .call = {.times = {23, 50, 0, 30}},
                  .tariff = {.effect = 20},
                  .charge = {.free = 20, .cheap = 21, .price = 3.36L},
                  .lines = {"0'21\" cheap time:", "03-16-1998 : 23:50-00:30 = 3,49"}},
        PriceCase{.name = "FreeCall",
                  .call = {.times = {10, 0, 10, 19}},
                  .tariff = {.effect = 20},
                  .charge = {.free = 20},
                  .lines = {"This was a free call:", "03-16-1998 : 10:00-10:19 = 0,13"}},
        PriceCase{.name = "OneMinuteLongerThanTheFreeMinutes",
                  .call = {.times = {10, 0, 10, 19}},
                  .tariff = {.effect = 19},
                  .charge = {.free = 19, .exp = 1, .price = 0.32L},
                  .lines = {"0'1\" exp. time:", "03-16-1998 : 10:00-10:19 = 0,45"}},
        PriceCase{.name = "FreeMinutesReachTheCheapPeriod",
                  .call = {.times = {19, 20, 19, 40}},
                  .tariff = {.effect = 10},
                  .charge = {.free = 10, .cheap = 11, .price = 1.76L},
                  .lines = {"0'11\" cheap time:", "03-16-1998 : 19:20-19:40 = 1,89"}},
        PriceCase{.name = "FreeCallOnACheapDay",
                  .call = {.times = {10, 0, 10, 19}, .day = kOnSunday},
                  .tariff = {.effect = 20},
                  .charge = {.free = 20},
                  .lines = {"0'0\" cheap time:", "03-16-1998 : 10:00-10:19 = 0,13"}},
        // Cheap days: each switch on its own.
        PriceCase{.name = "Sunday",
                  .call = {.times = {10, 0, 10, 9}, .day = kOnSunday},
                  .charge = {.cheap = 10, .price = 1.6L},
                  .lines = {"0'10\" cheap time:", "03-16-1998 : 10:00-10:09 = 1,73"}},
        PriceCase{.name = "SundayNotCheap",
                  .call = {.times = {10, 0, 10, 9}, .day = kOnSunday},
                  .tariff = {.cheapSaturday = true, .cheapSunday = false},
                  .charge = {.exp = 10, .price = 3.2L},
                  .lines = {"0'10\" exp. time:", "03-16-1998 : 10:00-10:09 = 3,33"}},
        PriceCase{.name = "SaturdayNotCheap",
                  .call = {.times = {10, 0, 10, 9}, .day = kOnSaturday},
                  .charge = {.exp = 10, .price = 3.2L},
                  .lines = {"0'10\" exp. time:", "03-16-1998 : 10:00-10:09 = 3,33"}},
        PriceCase{.name = "SaturdayCheap",
                  .call = {.times = {10, 0, 10, 9}, .day = kOnSaturday},
                  .tariff = {.cheapSaturday = true, .cheapSunday = false},
                  .charge = {.cheap = 10, .price = 1.6L},
                  .lines = {"0'10\" cheap time:", "03-16-1998 : 10:00-10:09 = 1,73"}},
        PriceCase{.name = "SaturdayCheapAndSundayToo",
                  .call = {.times = {10, 0, 10, 9}, .day = kOnSaturday},
                  .tariff = {.cheapSaturday = true},
                  .charge = {.cheap = 10, .price = 1.6L},
                  .lines = {"0'10\" cheap time:", "03-16-1998 : 10:00-10:09 = 1,73"}},
        // *173*: its cheap minute price once the charged minutes outlast Effect173, its dial
        // price once the whole call does.
        PriceCase{.name = "Sunday173",
                  .call = {.times = {10, 0, 10, 40}, .day = kOnSunday, .is173 = true},
                  .charge = {.cheap = 41, .price = 3.28L},
                  .lines = {"0'41\" cheap time *173* used:", "03-16-1998 : 10:00-10:40 = 4,78"}},
        PriceCase{.name = "Sunday173AtItsOwnMinutePrice",
                  .call = {.times = {10, 0, 10, 40}, .day = kOnSunday, .is173 = true},
                  .tariff = {.unitPrice173 = 0.04L},
                  .charge = {.cheap = 41, .price = 1.64L},
                  .lines = {"0'41\" cheap time *173* used:", "03-16-1998 : 10:00-10:40 = 3,14"}},
        PriceCase{.name = "Sunday173OneMinuteOverEffect173",
                  .call = {.times = {10, 0, 10, 10}, .day = kOnSunday, .is173 = true},
                  .tariff = {.effect173 = 10},
                  .charge = {.cheap = 11, .price = 0.88L},
                  .lines = {"0'11\" cheap time *173* used:", "03-16-1998 : 10:00-10:10 = 2,38"}},
        PriceCase{.name = "Sunday173OfEffect173Minutes",
                  .call = {.times = {10, 0, 10, 10}, .day = kOnSunday, .is173 = true},
                  .tariff = {.effect173 = 11},
                  .charge = {.cheap = 11, .price = 1.76L},
                  .lines = {"0'11\" cheap time:", "03-16-1998 : 10:00-10:10 = 1,89"}},
        PriceCase{.name = "Daytime173",
                  .call = {.times = {10, 0, 10, 30}, .is173 = true},
                  .charge = {.exp = 31, .price = 9.92L},
                  .lines = {"0'31\" exp. time *173* used:", "03-16-1998 : 10:00-10:30 = 11,42"}},
        PriceCase{.name = "Daytime173AtItsOwnDialPrice",
                  .call = {.times = {10, 0, 10, 30}, .is173 = true},
                  .tariff = {.dialPrice173 = 2.0},
                  .charge = {.exp = 31, .price = 9.92L},
                  .lines = {"0'31\" exp. time *173* used:", "03-16-1998 : 10:00-10:30 = 11,92"}},
        PriceCase{.name = "Daytime173OfEffect173Minutes",
                  .call = {.times = {10, 0, 10, 29}, .is173 = true},
                  .charge = {.exp = 30, .price = 9.6L},
                  .lines = {"0'30\" exp. time:", "03-16-1998 : 10:00-10:29 = 9,73"}},
        // 33 minutes, 28 of them charged.
        PriceCase{.name = "Daytime173WithFreeMinutes",
                  .call = {.times = {10, 0, 10, 32}, .is173 = true},
                  .tariff = {.effect = 5},
                  .charge = {.free = 5, .exp = 28, .price = 8.96L},
                  .lines = {"0'28\" exp. time:", "03-16-1998 : 10:00-10:32 = 10,46"}},
        PriceCase{.name = "Evening173",
                  .call = {.times = {19, 0, 19, 59}, .is173 = true},
                  .charge = {.exp = 30, .cheap = 30, .price = 12.0L},
                  .lines = {"0'30\" exp. time and 0'30\" cheap time *173* used:",
                            "03-16-1998 : 19:00-19:59 = 13,50"}}),
    [](const ::testing::TestParamInfo<PriceCase>& info) { return std::string(info.param.name); });

TEST(PriceCallExtInfoTest, WithoutExtendedInformationOnlyTheCallLine) {
    AnalysisBench bench;
    bench.readLog.LogDate = kMondayDate;
    const TCallTimes times{21, 5, 21, 47};
    // The argument is evaluated first, so the call is priced before its line is written. With
    // extended information off, the day, the description and the closing empty line are all left
    // out.
    bench.readLog.AddCallLine(times, "03-16-1998", bench.readLog.PriceCall(times, false), false);
    EXPECT_EQ(bench.window.Lines(), std::vector<std::string>{"03-16-1998 : 21:05-21:47 = 7,00"});
}

// Hours up to 99 from a corrupt log, or any 32-bit value in a direct call or the settings:
// the walk stays inside the map, long walks go by whole days, the counters stop at their
// limits.
TEST(PriceCallRangeTest, OddTimesAndEffectsStayInsideTheMap) {
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    struct Case {
        // One minute, 10:00 itself, unless a case says otherwise.
        TCallTimes times = {10, 0, 10, 0};
        std::int32_t effect = 0;
        // Needs 64 bits: with the lowest Effect it is 1 + 2147483648 = 2147483649, more than an
        // int32 holds.
        std::int64_t charged = 0;
        std::optional<std::int64_t> normal = std::nullopt;  // none: too long to spell out
        // May be negative, as it follows a negative Effect. A large Effect is cut to the length of
        // the call, so the highest one gives 1 for a single minute.
        std::int32_t free = 0;
    };
    // 689 is the number of normal minutes in a day, 08:01 to 19:29, as 08:00 still counts as
    // cheap. The other 751 are cheap.
    const Case cases[] = {
        // -05:00 to 99:99: 6340 minutes from 19:00 = 4 days, then 19:00..04:39.
        {.times = {-5, 0, 99, 99}, .charged = 6340, .normal = 4 * 689 + 30},
        // A negative Effect charges minutes before the call: 1 + 4320 from 10:00 three days
        // earlier.
        {.effect = -4320, .charged = 4321, .normal = 3 * 689 + 1, .free = -4320},
        {.effect = kMin, .charged = 1 - std::int64_t{kMin}, .free = kMin},
        {.effect = kMax, .normal = 0, .free = 1},
        // Times beyond any log make a negative span: nothing charged.
        {.times = {kMax, kMax, kMin, kMin}, .normal = 0, .free = kMin},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("effect " + std::to_string(c.effect));
        // A new bench for each case, so that no counters or settings carry over.
        AnalysisBench bench;
        bench.settings().Effect = c.effect;
        // The whole walk uses this one weekday. Effect -4320 starts it on Friday and leads through
        // a cheap Sunday, yet the expected count takes three full days at Monday's 689 normal
        // minutes.
        bench.readLog.LogDate = kMondayDate;
        bench.readLog.PriceCall(c.times, false);
        // Widened before they are added, because the sum of the two counters can pass the int32
        // limit.
        const std::int64_t exp = bench.readLog.ExpMinutes;
        const std::int64_t cheap = bench.readLog.CheapMinutes;
        EXPECT_EQ(bench.readLog.FreeMinutes, c.free);
        EXPECT_EQ(exp + cheap, c.charged);
        if (c.normal) {
            EXPECT_EQ(exp, *c.normal);
        } else {
            // Over about 1.49 million days the part of a day left over hardly counts, so the share
            // of normal minutes must come close to that of one day.
            EXPECT_NEAR(static_cast<double>(exp) / static_cast<double>(exp + cheap), 689.0 / 1440,
                        1e-3);
        }
    }
}

TEST(PriceCallRangeTest, WholeDaysCountTheMinutesOfTheMapInUse) {
    AnalysisBench bench;
    // A cheap period of 12:00 to 12:59 has 60 minutes, its last one included, which leaves 1380
    // normal ones. The numbers differ from the default 751 and 689, so counts fixed to the default
    // map would fail here.
    bench.settings().StartCheapTimeH = "12";
    bench.settings().StartCheapTimeM = "00";
    bench.settings().EndCheapTimeH = "12";
    bench.settings().EndCheapTimeM = "59";
    // Comes after the cheap period is changed and before the call is priced, so that the new times
    // are in use. Effect is set later still, as PriceCall reads it itself.
    bench.readLog.Init();
    bench.settings().Effect = -2 * 1440;
    bench.readLog.LogDate = kMondayDate;
    bench.readLog.PriceCall({12, 30, 12, 30}, false);  // 2 days and the minute 12:30
    // The walk has 2880 + 1 minutes. The single one, 12:30, is cheap and so is missing from this
    // count.
    EXPECT_EQ(bench.readLog.ExpMinutes, 2 * 1380);
    EXPECT_EQ(bench.readLog.CheapMinutes, 2 * 60 + 1);
}

TEST(PriceCallRangeTest, CountersStopAtTheirLimits) {
    AnalysisBench bench;
    bench.settings().Effect = std::numeric_limits<std::int32_t>::min();
    bench.readLog.LogDate = kSundayDate;  // every charged minute cheap
    // On a cheap day all 2147483649 minutes go to one counter, two more than it can hold, so this
    // call already reaches the limit.
    bench.readLog.PriceCall({10, 0, 10, 0}, false);
    // Counting on from the limit must leave both counters there instead of wrapping around.
    bench.readLog.PriceCall({10, 0, 10, 0}, false);
    EXPECT_EQ(bench.readLog.CheapMinutes, std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(bench.readLog.FreeMinutes, std::numeric_limits<std::int32_t>::min());
}

TEST(PriceCallFailureTest, OverflowShowsItsMessageAndPricesZero) {
    AnalysisBench bench;
    bench.window.SetExtInfoChecked(true);
    // Fits a double, but lies far beyond the largest 6-byte real, about 1.7e38.
    bench.settings().ExpUnitPrice = 1e300;
    bench.readLog.LogDate = kMondayDate;

    const Real48 price = bench.readLog.PriceCall({10, 0, 10, 9}, false);

    EXPECT_EQ(price.Value(), 0.0L);
    // The minutes are counted before the price is worked out, so they stay although pricing fails.
    EXPECT_EQ(bench.readLog.ExpMinutes, 10);
    ASSERT_EQ(bench.window.Messages().size(), 1u);
    EXPECT_EQ(bench.window.Messages()[0].text, "Floating point overflow");
    EXPECT_EQ(bench.window.Messages()[0].title, "Error");
    EXPECT_FALSE(bench.window.Messages()[0].hasHelpButton);
    // The day was written before the failure, and no description follows it.
    EXPECT_EQ(bench.window.Lines(), std::vector<std::string>{"Monday, March 16, 1998:"});
}

// Hours stand before the apostrophe and minutes before the double quote: 65 is one hour and 5
// minutes, so 1'5".
TEST(HoursMinutesTest, NoLeadingZeros) {
    EXPECT_EQ(TReadLog::HoursMinutes(65), "1'5\"");
    EXPECT_EQ(TReadLog::HoursMinutes(0), "0'0\"");
    EXPECT_EQ(TReadLog::HoursMinutes(600), "10'0\"");
    EXPECT_EQ(TReadLog::HoursMinutes(1439), "23'59\"");
}

TEST(AddCallLineTest, TimesGetTwoDigitsAndThePriceItsDialPrice) {
    AnalysisBench bench;
    // 2,00 + 0,125 = 2,125, shown as 2,13.
    bench.readLog.AddCallLine({9, 5, 10, 0}, "03-15-1998", Real48::FromExtended(2.0L), false);
    // Two digits are a minimum width, not a limit: 123 is written in full, and -5 already fills
    // two places.
    bench.readLog.AddCallLine({123, -5, 0, 0}, "x", Real48(), false);
    // *173* start price only once the whole call lasts more than Effect173 minutes.
    bench.readLog.AddCallLine({10, 0, 10, 29}, "d", Real48(), true);
    // 10:00 to 10:30 is 31 minutes, one more than the default limit of 30, so the dial price is
    // 1,50. The call before it has exactly 30 and pays 0,125, shown as 0,13. AddCallLine finds
    // this from the times alone, with no PriceCall before it.
    bench.readLog.AddCallLine({10, 0, 10, 30}, "d", Real48(), true);
    EXPECT_EQ(
        bench.window.Lines(),
        (std::vector<std::string>{"03-15-1998 : 09:05-10:00 = 2,13", "x : 123:-5-00:00 = 0,13",
                                  "d : 10:00-10:29 = 0,13", "d : 10:00-10:30 = 1,50"}));
}

}  // namespace
}  // namespace quorvel::testing
