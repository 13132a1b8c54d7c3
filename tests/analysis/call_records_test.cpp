/*
 * Checks that the records an analysis hands to its window tell the same story as the lines it
 * shows and the totals it keeps. A recording window stores each counted line and priced call and
 * feeds them to several summaries while the scan runs. A shared check then compares records with
 * lines, recounts dials and connects, and holds each summary against the analyser's totals.
 * Generated logs exercise this under several tariffs, a small handwritten log pins exact minutes
 * and prices, and a last test compares a recording run with a plain one.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "analysis/call_summary.h"
#include "log_generator/call_log.h"
#include "platform/number_format.h"
#include "tests/analysis/analysis_support.h"

namespace quorvel {
namespace {

using testing::AnalysisBench;

// The window double, keeping every record it is handed with its own copy of the date text.
class RecordingWindow : public HeadlessWindow {
public:
    // Counted lines and their dates are pushed together, so the same index in both vectors means
    // the same record. Priced calls follow the same rule.
    void AddCountedLine(const CountedLine& line) override {
        counted.push_back(line);
        countedDates.emplace_back(line.When.DateText);
        for (CallSummary& summary : summaries) {
            summary.AddCountedLine(line);
        }
    }
    void AddPricedCall(const PricedCall& call) override {
        calls.push_back(call);
        callDates.emplace_back(call.When.DateText);
        for (CallSummary& summary : summaries) {
            summary.AddPricedCall(call);
        }
    }

    std::vector<CountedLine> counted;
    std::vector<std::string> countedDates;
    std::vector<PricedCall> calls;
    std::vector<std::string> callDates;
    // These add up everything the window receives and are not reset between runs, so
    // ExpectRecordsMatchTheRun needs a window that has seen a single Analyse. The second one
    // groups by months that start on the 15th.
    std::vector<CallSummary> summaries = {
        CallSummary(SummaryGrouping::Month), CallSummary(SummaryGrouping::Month, 15),
        CallSummary(SummaryGrouping::Weekday), CallSummary(SummaryGrouping::Hour),
        CallSummary(SummaryGrouping::Day)};
};

// The members are built in the order declared: the analyser comes last because it takes the
// window. Only then does the constructor body put the default settings in place and run Init on
// them.
struct RecordedRun {
    RecordedRun() {
        testing::UseDefaultSettings(window.MutableSettings(), directory.Path());
        readLog.Init();
    }
    testing::ScratchDirectory directory;
    RecordingWindow window;
    TReadLog readLog{window};
};

// The start and end of a call line, read back: "03-16-1998 : 09:05-10:00 = 2,13" gives
// 9, 5, 10, 0.
std::array<std::int32_t, 4> TimesOf(const std::string& line) {
    // The -1 values cannot be taken for a time if the scan stops early. Offset 13 skips the 10
    // characters of the date and the 3 of " : ", so the line must have passed IsCallLine first. %d
    // reads "09" as decimal 9.
    std::array<std::int32_t, 4> times{-1, -1, -1, -1};
    EXPECT_EQ(
        std::sscanf(line.c_str() + 13, "%d:%d-%d:%d", &times[0], &times[1], &times[2], &times[3]),
        4)
        << line;
    return times;
}

bool IsCallLine(const std::string& line) {
    // The length test comes first: it keeps compare() within the string, which would throw for a
    // start beyond its end, and leaves text after the offset that TimesOf uses.
    return line.size() > 13 && line.compare(10, 3, " : ") == 0 &&
           line.find(" = ") != std::string::npos;
}

// The records agree with the lines and add up to the totals, as every summary does.
void ExpectRecordsMatchTheRun(const RecordedRun& run) {
    const RecordingWindow& window = run.window;
    const TReadLog& readLog = run.readLog;
    std::vector<std::string> callLines;
    for (const std::string& line : window.Lines()) {
        if (IsCallLine(line)) {
            callLines.push_back(line);
        }
    }
    // Stops here on a mismatch, because the loop indexes callLines by the position of the call.
    ASSERT_EQ(callLines.size(), window.calls.size());
    for (std::size_t i = 0; i < window.calls.size(); ++i) {
        const PricedCall& call = window.calls[i];
        const std::string& line = callLines[i];
        EXPECT_EQ(line.substr(0, 10), window.callDates[i]);
        EXPECT_EQ(TimesOf(line),
                  (std::array{call.StartHour, call.StartMinute, call.EndHour, call.EndMinute}));
        EXPECT_EQ(line.substr(line.find(" = ") + 3),
                  FormatCurrency(call.LinePrice.Value(), window.Regional()));
        // The price on the line is the sum of minutes and dial price, rounded once to the 6-byte
        // format.
        EXPECT_EQ(call.LinePrice, Real48::FromExtended(call.MinutesPrice.Value() + call.DialPrice));
        // The line price includes the dial price for both kinds of call, but only a *173* call
        // brings it to the dial total at this point. For other calls the dial price comes with the
        // counted dial line, and adding it here would count it twice.
        EXPECT_EQ(call.DialTotalAddend, call.Used173 ? call.DialPrice : 0.0);
    }

    std::uint32_t dials = 0;
    std::uint32_t connects = 0;
    // Indexed directly by DayOfWeek, where Monday is 2, so slot 0 stays at zero and the whole
    // array can be compared with the analyser's.
    std::array<std::uint32_t, 8> dayCalls{};
    for (const CountedLine& line : window.counted) {
        if (line.LineKind == CountedLine::Kind::Dial) {
            ++dials;
            // Uses CountedOn and not Date, since Date is empty for a line with an invalid date.
            ++dayCalls[DayOfWeek(line.When.CountedOn)];
        } else {
            ++connects;
        }
    }
    EXPECT_EQ(dials, readLog.Totals.Dials);
    EXPECT_EQ(connects, readLog.Totals.Connects);
    EXPECT_EQ(dayCalls, readLog.Totals.DayCalls);

    for (const CallSummary& summary : window.summaries) {
        SCOPED_TRACE(static_cast<int>(summary.Grouping()));
        const SummaryRow& totals = summary.TotalsRow();
        // The totals row must match the analyser exactly; only the sum over the rows below is
        // allowed a tolerance.
        EXPECT_EQ(totals.DialPrice, readLog.Totals.DialTotal);
        EXPECT_EQ(totals.MinutesPrice, readLog.Totals.MinutesTotal);
        EXPECT_EQ(totals.Dials, readLog.Totals.Dials);
        EXPECT_EQ(totals.Connects, readLog.Totals.Connects);
        EXPECT_EQ(totals.NormalMinutes, readLog.ExpMinutes);
        EXPECT_EQ(totals.CheapMinutes, readLog.CheapMinutes);
        EXPECT_EQ(totals.FreeMinutes, readLog.FreeMinutes);

        SummaryRow sum;
        // Summed in long double, so that adding up many rows brings in little rounding of its own.
        long double money = 0;
        for (const SummaryRow& row : summary.Rows()) {
            sum.Dials += row.Dials;
            sum.Connects += row.Connects;
            sum.NormalMinutes += row.NormalMinutes;
            sum.CheapMinutes += row.CheapMinutes;
            sum.FreeMinutes += row.FreeMinutes;
            money += row.Total();
        }
        EXPECT_EQ(sum.Dials, totals.Dials);
        EXPECT_EQ(sum.Connects, totals.Connects);
        EXPECT_EQ(sum.NormalMinutes, totals.NormalMinutes);
        EXPECT_EQ(sum.CheapMinutes, totals.CheapMinutes);
        EXPECT_EQ(sum.FreeMinutes, totals.FreeMinutes);
        // Each row rounds its own sums to the 6-byte format, so the rows' sum may differ from
        // the totals in the last bits only.
        EXPECT_NEAR(static_cast<double>(money), static_cast<double>(totals.Total()), 1e-6);
    }
}

// Runs three tariffs with three seeds each, nine fresh runs in all, so no summary carries over
// from one to the next.
TEST(CallRecordsTest, RecordsOfGeneratedLogsAgreeWithLinesAndTotalsUnderEveryTariff) {
    struct Tariff {
        const char* name;
        void (*apply)(Settings&);
    };
    const Tariff tariffs[] = {
        {"default", [](Settings&) {}},
        {"free minutes and cheap Saturday",
         [](Settings& s) {
             s.Effect = 5;
             s.CheapSaturday = true;
         }},
        {"daytime cheap period",
         [](Settings& s) {
             s.StartCheapTimeH = "08";
             s.EndCheapTimeH = "19";
             s.Effect173 = 0;
         }},
    };
    for (const Tariff& tariff : tariffs) {
        for (std::uint32_t seed = 1; seed <= 3; ++seed) {
            SCOPED_TRACE(std::string(tariff.name) + ", seed " + std::to_string(seed));
            RecordedRun run;
            tariff.apply(run.window.MutableSettings());
            // The constructor ran Init on the default settings, so it runs again now that the
            // tariff has changed them.
            run.readLog.Init();
            run.window.SetExtInfoChecked(seed == 2);
            testing::WriteFileBytes(run.window.CurrentSettings().ModemLogPath,
                                    generator::CallLog(seed, 400));
            run.readLog.Analyse("03-05-1998", "12-31-2003");
            // Without enough calls the comparisons would pass over nearly empty lists and prove
            // little.
            ASSERT_GT(run.window.calls.size(), 100u);
            ExpectRecordsMatchTheRun(run);
        }
    }
}

// Follows two calls minute by minute, one ordinary and one *173* with a broken date on its connect
// line, and then runs the general check on the same log.
TEST(CallRecordsTest, RecordsCarryTheMinutesAndPricesOfEachKindOfCall) {
    RecordedRun run;
    run.window.MutableSettings().Effect = 2;
    using testing::LogLine;
    testing::WriteFileBytes(
        run.window.CurrentSettings().ModemLogPath,
        // Monday: 19:25 to 19:34, 10 minutes, the first two free.
        LogLine(testing::kMonday, "19:24", testing::kDial) +
            LogLine(testing::kMonday, "19:25", testing::kConnect) +
            LogLine(testing::kMonday, "19:34", testing::kHangup) +
            // A *173* call of 40 minutes on Sunday, connected on a line without a valid date.
            LogLine(testing::kSunday, "10:00", testing::kDial) +
            LogLine(testing::kSunday, "10:00", testing::kDial173) +
            LogLine("03-32-1998", "10:01", testing::kConnect) +
            LogLine(testing::kSunday, "10:40", testing::kHangup));
    // To is the broken date itself, so that its connect line is inside the window.
    run.readLog.Analyse("03-15-1998", "03-32-1998");
    const auto& calls = run.window.calls;
    ASSERT_EQ(calls.size(), 2u);

    EXPECT_EQ(run.window.callDates[0], std::string(testing::kMonday));
    EXPECT_EQ(calls[0].When.Date, EncodeDate(1998, 3, 16));
    // Both end minutes count: 19:25 to 19:34 is 10 minutes. 19:25 and 19:26 are free, 19:27 to
    // 19:29 normal, and 19:30 to 19:34 cheap.
    EXPECT_EQ((std::array{calls[0].NormalMinutes, calls[0].CheapMinutes, calls[0].FreeMinutes}),
              (std::array<std::int64_t, 3>{3, 5, 2}));
    EXPECT_FALSE(calls[0].Used173);
    EXPECT_EQ(calls[0].DialPrice, 0.125);
    // 0.32 and 0.16 have no exact binary form, so the expected 1.76 is rounded to the 6-byte
    // format before comparing. The dial price of 0.125 is exact and needs no such step.
    EXPECT_EQ(calls[0].MinutesPrice, Real48::FromExtended(3 * 0.32L + 5 * 0.16L));

    // The call takes its date from the connect line, and the text is kept as written although it
    // encodes no date.
    EXPECT_EQ(run.window.callDates[1], "03-32-1998");
    EXPECT_EQ(calls[1].When.Date, std::nullopt);
    // Counted on the last valid date before the broken line.
    EXPECT_EQ(calls[1].When.CountedOn, EncodeDate(1998, 3, 15));
    // 10:01 to 10:40 is 40 minutes with both ends counted; two are free, which leaves 38 cheap
    // ones at 0.08, or 3.04.
    EXPECT_EQ((std::array{calls[1].NormalMinutes, calls[1].CheapMinutes, calls[1].FreeMinutes}),
              (std::array<std::int64_t, 3>{0, 38, 2}));
    EXPECT_TRUE(calls[1].Used173);
    EXPECT_EQ(calls[1].DialPrice, 1.5);
    EXPECT_EQ(calls[1].DialTotalAddend, 1.5);
    EXPECT_EQ(calls[1].MinutesPrice, Real48::FromExtended(38 * 0.08L));

    // A dial and a connect for each call; the *173* line in between gives no record of its own.
    ASSERT_EQ(run.window.counted.size(), 4u);
    EXPECT_EQ(run.window.counted[1].LineKind, CountedLine::Kind::Connect);
    EXPECT_EQ(run.window.counted[1].Hour, 19);
    EXPECT_EQ(run.window.counted[1].DialPrice, 0.0);
    EXPECT_EQ(run.window.counted[2].LineKind, CountedLine::Kind::Dial);
    EXPECT_EQ(run.window.counted[2].When.Date, EncodeDate(1998, 3, 15));
    // At this line the *173* number is still ahead in the log, so the dial is recorded at the
    // ordinary price. The 1.5 follows with the priced call, as its DialTotalAddend.
    EXPECT_EQ(run.window.counted[2].DialPrice, 0.125);
    ExpectRecordsMatchTheRun(run);
}

// Runs the same generated log through the plain window double and the recording one, each in its
// own scratch directory.
TEST(CallRecordsTest, HandingOutRecordsLeavesTheLinesAndTotalsAsTheyAre) {
    AnalysisBench plain;
    RecordedRun recorded;
    const std::string log = generator::CallLog(7, 200);
    plain.WriteLog(log);
    testing::WriteFileBytes(recorded.window.CurrentSettings().ModemLogPath, log);
    plain.readLog.Analyse("03-05-1998", "12-31-2003");
    recorded.readLog.Analyse("03-05-1998", "12-31-2003");
    EXPECT_EQ(plain.window.Lines(), recorded.window.Lines());
    EXPECT_EQ(plain.readLog.Totals.DialTotal, recorded.readLog.Totals.DialTotal);
    // Makes sure that records were handed out at all, as otherwise the two runs would agree
    // trivially.
    EXPECT_FALSE(recorded.window.calls.empty());
}

}  // namespace
}  // namespace quorvel
