#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "analysis/call_records.h"
#include "platform/date.h"
#include "platform/real48.h"

namespace quorvel {

enum class SummaryGrouping { Month, Weekday, Hour, Day };

// The figures of one group of calls. The money is summed as the totals sum it, in the order
// the records came, so the totals row of a summary equals the analysis run's totals.
struct SummaryRow {
    // Month: the billing month as year * 12 + month - 1 of the day it starts on;
    // weekday: 1 = Sunday to 7 = Saturday; hour: the hour of the day as the log gives it;
    // day: the date value of the day.
    std::int64_t Key = 0;
    // 32 bits as in the totals; the minutes of a row never exceed the run's clamped counters.
    std::uint32_t Dials = 0;
    std::uint32_t Connects = 0;
    std::int32_t NormalMinutes = 0;
    std::int32_t CheapMinutes = 0;
    std::int32_t FreeMinutes = 0;
    Real48 DialPrice;
    Real48 MinutesPrice;

    long double Total() const { return DialPrice.Value() + MinutesPrice.Value(); }
};

// The first and last day of a billing month.
struct BillingMonth {
    CivilDate first;
    CivilDate last;
};

// Sums the records of an analysis run by month, weekday or hour of the day. A dial or a
// connection falls on the date and hour of its own line, a call on those of its connect line;
// dates are the dates the totals counted on (RecordDate::CountedOn). Holds one row per group,
// never a call.
class CallSummary : public CallRecordSink {
public:
    // Months run from `monthStartDay` (1 to 28) to the day before it in the next month.
    explicit CallSummary(SummaryGrouping grouping, int monthStartDay = 1);

    void AddCountedLine(const CountedLine& line) override;
    void AddPricedCall(const PricedCall& call) override;

    SummaryGrouping Grouping() const { return grouping_; }
    int MonthStartDay() const { return monthStartDay_; }

    // Months and days in date order (only those with a record); all seven weekdays, Sunday
    // first; the hours 0 to 23 and any other hour a log gave, in order. ForEachRow hands them out
    // without a copy: a log may span ten thousand years of months.
    void ForEachRow(const std::function<void(const SummaryRow&)>& take) const;
    std::vector<SummaryRow> Rows() const;
    const SummaryRow& TotalsRow() const { return totals_; }

    // The days of the billing month of a month row's key.
    BillingMonth MonthOf(std::int64_t key) const;

private:
    std::int64_t KeyOf(DateValue date, std::int32_t hour);
    SummaryRow& RowFor(DateValue date, std::int32_t hour);

    SummaryGrouping grouping_;
    int monthStartDay_;
    std::deque<SummaryRow> rows_;  // by key; grows without copying itself
    SummaryRow totals_;
    std::size_t lastRow_ = 0;  // of the row RowFor gave last
    // The date KeyOf read last for a month, and its key.
    std::optional<DateValue> lastDate_;
    std::int64_t lastMonth_ = 0;
};

}  // namespace quorvel
