/*
 * Adds each record of a run to two rows: the one of its group and the totals row. KeyOf turns a
 * date and hour into the group's key, and RowFor finds or creates the row, keeping rows_ sorted by
 * key without duplicates. ForEachRow relies on that order to fill in the weekdays and hours that
 * had no record, and MonthOf turns a month key back into dates.
 */
#include "analysis/call_summary.h"

#include <algorithm>
#include <cmath>

#include "analysis/clamped.h"

namespace quorvel {

namespace {

constexpr std::int64_t kHoursPerDay = 24;
constexpr std::int64_t kWeekdays = 7;

void AddCounted(SummaryRow& row, const CountedLine& line) {
    if (line.LineKind == CountedLine::Kind::Dial) {
        ++row.Dials;
        row.DialPrice += line.DialPrice;
    } else {
        ++row.Connects;
    }
}

void AddCall(SummaryRow& row, const PricedCall& call) {
    AddClamped(row.NormalMinutes, call.NormalMinutes);
    AddClamped(row.CheapMinutes, call.CheapMinutes);
    AddClamped(row.FreeMinutes, call.FreeMinutes);
    // Takes DialTotalAddend, not DialPrice: the start price of a call without *173* already came
    // with its dial line and would count twice.
    row.DialPrice += call.DialTotalAddend;
    row.MinutesPrice += call.MinutesPrice.Value();
}

}  // namespace

// The limit of 28 gives every month a start day: 31 becomes 28, and 0 becomes 1.
CallSummary::CallSummary(SummaryGrouping grouping, int monthStartDay)
    : grouping_(grouping), monthStartDay_(std::clamp(monthStartDay, 1, 28)) {}

void CallSummary::AddCountedLine(const CountedLine& line) {
    AddCounted(RowFor(line.When.CountedOn, line.Hour), line);
    AddCounted(totals_, line);
}

void CallSummary::AddPricedCall(const PricedCall& call) {
    AddCall(RowFor(call.When.CountedOn, call.StartHour), call);
    AddCall(totals_, call);
}

std::int64_t CallSummary::KeyOf(DateValue date, std::int32_t hour) {
    switch (grouping_) {
        case SummaryGrouping::Month: {
            // The records of a day come together; the calendar need not be asked again.
            if (lastDate_ == date) {
                return lastMonth_;
            }
            const CivilDate civil = DecodeDate(date);
            // With start day 20, 15 March 2024 has month 24290 but belongs to the billing month
            // begun in February, 24289. Counting months in one number lets a January fall back
            // into the previous December without a special case.
            const std::int64_t month = std::int64_t{civil.year} * 12 + civil.month - 1;
            lastDate_ = date;
            lastMonth_ = civil.day >= monthStartDay_ ? month : month - 1;
            return lastMonth_;
        }
        case SummaryGrouping::Weekday:
            return DayOfWeek(date);
        case SummaryGrouping::Hour:
            return hour;
        case SummaryGrouping::Day:
            return static_cast<std::int64_t>(std::floor(date));
    }
    return 0;
}

// The reference is for immediate use: a later insertion in the middle of the deque invalidates it.
SummaryRow& CallSummary::RowFor(DateValue date, std::int32_t hour) {
    const std::int64_t key = KeyOf(date, hour);
    // A dial, its connection and its call mostly fall in one group, and a log runs in date
    // order, so the row is mostly the one used last.
    if (lastRow_ < rows_.size() && rows_[lastRow_].Key == key) {
        return rows_[lastRow_];
    }
    // A new month or day of a log in date order comes after every row so far.
    if (rows_.empty() || rows_.back().Key < key) {
        lastRow_ = rows_.size();
        SummaryRow& row = rows_.emplace_back();
        row.Key = key;
        return row;
    }
    const auto place = std::lower_bound(
        rows_.begin(), rows_.end(), key,
        [](const SummaryRow& row, std::int64_t wanted) { return row.Key < wanted; });
    // Taken before the insertion, which invalidates `place`; the index is right either way, as a
    // new row lands at that position.
    lastRow_ = static_cast<std::size_t>(place - rows_.begin());
    if (place != rows_.end() && place->Key == key) {
        return *place;
    }
    SummaryRow row;
    row.Key = key;
    return *rows_.insert(place, row);
}

// Merges the stored rows with the fixed keys: hours 5 and 30 alone give 0 to 23, all empty but 5,
// and then 30. Months and days have no fixed keys, so only the last loop runs.
void CallSummary::ForEachRow(const std::function<void(const SummaryRow&)>& take) const {
    std::int64_t firstFixed = 0;
    std::int64_t fixedCount = 0;
    if (grouping_ == SummaryGrouping::Weekday) {
        firstFixed = 1;
        fixedCount = kWeekdays;
    } else if (grouping_ == SummaryGrouping::Hour) {
        fixedCount = kHoursPerDay;
    }
    std::size_t next = 0;
    for (std::int64_t key = firstFixed; key < firstFixed + fixedCount; ++key) {
        for (; next < rows_.size() && rows_[next].Key < key; ++next) {
            take(rows_[next]);
        }
        if (next < rows_.size() && rows_[next].Key == key) {
            take(rows_[next++]);
        } else {
            // Lives only during the call, so `take` must copy what it wants to keep.
            SummaryRow empty;
            empty.Key = key;
            take(empty);
        }
    }
    for (; next < rows_.size(); ++next) {
        take(rows_[next]);
    }
}

std::vector<SummaryRow> CallSummary::Rows() const {
    std::vector<SummaryRow> rows;
    ForEachRow([&rows](const SummaryRow& row) { rows.push_back(row); });
    return rows;
}

// Reverses KeyOf: 24289 is February 2024, which with start day 20 runs from 20 February to 19
// March.
BillingMonth CallSummary::MonthOf(std::int64_t key) const {
    const int year = static_cast<int>(key / 12);
    const int month = static_cast<int>(key % 12) + 1;
    const int nextYear = month == 12 ? year + 1 : year;
    const int nextMonth = month == 12 ? 1 : month + 1;
    if (monthStartDay_ > 1) {
        return {{year, month, monthStartDay_}, {nextYear, nextMonth, monthStartDay_ - 1}};
    }
    // The day before the first of the next month; a December ends on the 31st.
    const int lastDay = month == 12 ? 31 : DecodeDate(EncodeDate(year, nextMonth, 1) - 1).day;
    return {{year, month, 1}, {year, month, lastDay}};
}

}  // namespace quorvel
