/*
 * Checks that CallSummary puts dials and priced calls into rows by billing month, weekday or hour,
 * and that the totals row is the same whichever grouping is chosen. Two helpers build the inputs,
 * which go in through AddCountedLine and AddPricedCall before the rows are read. A row's key
 * carries its month, weekday or hour, so comparing the keys checks both which rows exist and their
 * order.
 */
#include "analysis/call_summary.h"

#include <gtest/gtest.h>

#include <vector>

namespace quorvel {
namespace {

// Both dates get the same day, so these tests do not depend on which of the two decides the row.
CountedLine Dial(DateValue date, std::int32_t hour, double price) {
    CountedLine line;
    line.When.Date = date;
    line.When.CountedOn = date;
    line.Hour = hour;
    line.DialPrice = price;
    return line;
}

// Each call carries 10 cheap minutes, so the two calls below must total 20. The price is rounded
// to Real48 here, so an expected price must pass through Real48 too before an exact comparison.
PricedCall Call(DateValue date, std::int32_t hour, long double minutesPrice) {
    PricedCall call;
    call.When.Date = date;
    call.When.CountedOn = date;
    call.StartHour = hour;
    call.CheapMinutes = 10;
    call.MinutesPrice = Real48::FromExtended(minutesPrice);
    return call;
}

std::vector<std::int64_t> KeysOf(const CallSummary& summary) {
    std::vector<std::int64_t> keys;
    for (const SummaryRow& row : summary.Rows()) {
        keys.push_back(row.Key);
    }
    return keys;
}

TEST(CallSummaryTest, BillingMonthsRunFromTheirStartDay) {
    struct Case {
        int startDay;
        CivilDate date;
        CivilDate first;
        CivilDate last;
    };
    // With start day 15, 14 March still belongs to the month begun on 15 February, while 15 March
    // opens the next one; 2 January 1999 reaches back into December 1998.
    const Case cases[] = {
        {1, {1998, 3, 1}, {1998, 3, 1}, {1998, 3, 31}},
        {1, {2000, 2, 29}, {2000, 2, 1}, {2000, 2, 29}},
        {1, {1998, 12, 31}, {1998, 12, 1}, {1998, 12, 31}},
        {15, {1998, 3, 14}, {1998, 2, 15}, {1998, 3, 14}},
        {15, {1998, 3, 15}, {1998, 3, 15}, {1998, 4, 14}},
        {15, {1999, 1, 2}, {1998, 12, 15}, {1999, 1, 14}},
        {28, {1998, 3, 1}, {1998, 2, 28}, {1998, 3, 27}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.startDay) + " " + std::to_string(c.date.month) + "-" +
                     std::to_string(c.date.day));
        CallSummary summary(SummaryGrouping::Month, c.startDay);
        summary.AddCountedLine(Dial(EncodeDate(c.date.year, c.date.month, c.date.day), 10, 1));
        // A wrong count has to stop the test, because the first row is indexed next.
        ASSERT_EQ(summary.Rows().size(), 1u);
        const BillingMonth month = summary.MonthOf(summary.Rows()[0].Key);
        EXPECT_EQ((std::array{month.first.year, month.first.month, month.first.day}),
                  (std::array{c.first.year, c.first.month, c.first.day}));
        EXPECT_EQ((std::array{month.last.year, month.last.month, month.last.day}),
                  (std::array{c.last.year, c.last.month, c.last.day}));
    }
}

TEST(CallSummaryTest, RowsComeInOrderAndAddUpToTheTotalsRow) {
    CallSummary months(SummaryGrouping::Month);
    CallSummary weekdays(SummaryGrouping::Weekday);
    CallSummary hours(SummaryGrouping::Hour);
    // Out of date order, and an hour the log gave beyond the day's.
    const std::vector<CountedLine> dials = {Dial(EncodeDate(1998, 5, 4), 99, 0.125),
                                            Dial(EncodeDate(1998, 3, 15), 7, 0.125),
                                            Dial(EncodeDate(1998, 4, 1), 23, 0.125)};
    const std::vector<PricedCall> calls = {Call(EncodeDate(1998, 3, 15), 7, 1.6L),
                                           Call(EncodeDate(1998, 5, 4), 99, 2.5L)};
    for (CallSummary* summary : {&months, &weekdays, &hours}) {
        for (const CountedLine& dial : dials) {
            summary->AddCountedLine(dial);
        }
        for (const PricedCall& call : calls) {
            summary->AddPricedCall(call);
        }
        EXPECT_EQ(summary->TotalsRow().Dials, 3u);
        EXPECT_EQ(summary->TotalsRow().CheapMinutes, 20);
        EXPECT_EQ(summary->TotalsRow().Total(),
                  Real48::FromExtended(0.375L).Value() + Real48::FromExtended(4.1L).Value());
    }
    // A month's key is year * 12 + month - 1, so March 1998 gives 23978. The May dial went in
    // first, so this order shows sorting by key, not by arrival.
    EXPECT_EQ(KeysOf(months),
              (std::vector<std::int64_t>{1998 * 12 + 2, 1998 * 12 + 3, 1998 * 12 + 4}));
    // Sunday first, every weekday even without calls: 03-15-1998 is a Sunday, 04-01 a
    // Wednesday, 05-04 a Monday.
    EXPECT_EQ(KeysOf(weekdays), (std::vector<std::int64_t>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(weekdays.Rows()[0].Dials, 1u);
    EXPECT_EQ(weekdays.Rows()[0].MinutesPrice, Real48::FromExtended(1.6L));
    EXPECT_EQ(weekdays.Rows()[1].Dials, 1u);
    EXPECT_EQ(weekdays.Rows()[3].Dials, 1u);
    const std::vector<std::int64_t> hourKeys = KeysOf(hours);
    // Hours 0 to 23 have a row even without calls, and the logged hour 99 adds one more, which
    // makes 25.
    ASSERT_EQ(hourKeys.size(), 25u);
    EXPECT_EQ(hourKeys.front(), 0);
    EXPECT_EQ(hourKeys[23], 23);
    EXPECT_EQ(hourKeys.back(), 99);
    EXPECT_EQ(hours.Rows()[7].Connects, 0u);
    EXPECT_EQ(hours.Rows()[7].CheapMinutes, 10);
}

}  // namespace
}  // namespace quorvel
