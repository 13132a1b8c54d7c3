/*
 * Checks that recorded analysis results can be handed out again after the run. HandOut plays the
 * analyser and feeds the same 80 records to a RunRecords and straight to another sink; the replay
 * must then give that sink's twin the same entries, and a summary the same rows and total.
 */
#include "ui/report/run_records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/call_summary.h"

namespace quorvel {
namespace {

// Keeps what it is handed, the date texts copied while their views are valid.
class Recorder : public CallRecordSink {
public:
    void AddCountedLine(const CountedLine& line) override {
        entries.push_back("line " + std::string(line.When.DateText) + " " +
                          std::to_string(line.Hour));
    }
    void AddPricedCall(const PricedCall& call) override {
        entries.push_back("call " + std::string(call.When.DateText) + " " +
                          std::to_string(call.NormalMinutes));
    }
    std::vector<std::string> entries;
};

void HandOut(CallRecordSink& sink) {
    // Each text dies before the next record comes, as the analyser's line buffer does.
    for (int day = 1; day <= 40; ++day) {
        // Days 1 to 31 fall in March and 32 to 40 in April: day 32 gives 31 % 31 + 1 = 1, and
        // "101" without its first digit is "01".
        std::string text = (day <= 31 ? "03-" : "04-") +
                           std::to_string(100 + (day - 1) % 31 + 1).substr(1) + "-1998";
        const DateValue date = EncodeDate(1998, day <= 31 ? 3 : 4, (day - 1) % 31 + 1);
        CountedLine dial;
        dial.When = {text, date, date};
        dial.Hour = day % 24;
        dial.DialPrice = 0.125;
        sink.AddCountedLine(dial);
        PricedCall call;
        call.When = {text, date, date};
        call.StartHour = day % 24;
        call.NormalMinutes = day;
        // The price grows with the day, from 0.25 to 10, so records lost or put in the wrong group
        // change the sums.
        call.MinutesPrice = Real48::FromExtended(0.25L * day);
        sink.AddPricedCall(call);
        // Overwrites the characters the views point at, so records that kept only the view would
        // not replay their dates.
        text.assign(text.size(), 'x');
    }
}

TEST(RunRecordsTest, HandsEveryRecordAgainInOrderWithItsOwnDateText) {
    RunRecords records;
    EXPECT_TRUE(records.Empty());
    HandOut(records);
    Recorder direct;
    HandOut(direct);
    Recorder replayed;
    records.Replay(replayed);
    EXPECT_EQ(replayed.entries, direct.entries);
    // Each day gives a line and then a call, so entry 1 is the call of day 1.
    EXPECT_EQ(replayed.entries[1], "call 03-01-1998 1");

    records.Clear();
    EXPECT_TRUE(records.Empty());
    Recorder none;
    records.Replay(none);
    EXPECT_TRUE(none.entries.empty());
}

TEST(RunRecordsTest, ASummaryOfTheReplayEqualsOneOfTheRun) {
    RunRecords records;
    HandOut(records);
    for (const SummaryGrouping grouping :
         {SummaryGrouping::Month, SummaryGrouping::Weekday, SummaryGrouping::Hour}) {
        CallSummary direct(grouping, 15);
        HandOut(direct);
        CallSummary replayed(grouping, 15);
        records.Replay(replayed);
        // Stops here on a mismatch, because the loop indexes both row lists by the size of one.
        ASSERT_EQ(replayed.Rows().size(), direct.Rows().size());
        for (std::size_t i = 0; i < direct.Rows().size(); ++i) {
            EXPECT_EQ(replayed.Rows()[i].Key, direct.Rows()[i].Key);
            EXPECT_EQ(replayed.Rows()[i].Dials, direct.Rows()[i].Dials);
            EXPECT_EQ(replayed.Rows()[i].MinutesPrice.Value(),
                      direct.Rows()[i].MinutesPrice.Value());
        }
        EXPECT_EQ(replayed.TotalsRow().Total(), direct.TotalsRow().Total());
    }
}

}  // namespace
}  // namespace quorvel
