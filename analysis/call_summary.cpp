#include "analysis/call_summary.h"

#include <algorithm>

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
    row.NormalMinutes += call.NormalMinutes;
    row.CheapMinutes += call.CheapMinutes;
    row.FreeMinutes += call.FreeMinutes;
    row.DialPrice += call.DialTotalAddend;
    row.MinutesPrice += call.MinutesPrice.Value();
}

}  // namespace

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

std::int64_t CallSummary::KeyOf(DateValue date, std::int32_t hour) const {
    switch (grouping_) {
        case SummaryGrouping::Month: {
            const CivilDate civil = DecodeDate(date);
            const std::int64_t month = std::int64_t{civil.year} * 12 + civil.month - 1;
            return civil.day >= monthStartDay_ ? month : month - 1;
        }
        case SummaryGrouping::Weekday:
            return DayOfWeek(date);
        case SummaryGrouping::Hour:
            return hour;
    }
    return 0;
}

SummaryRow& CallSummary::RowFor(DateValue date, std::int32_t hour) {
    const std::int64_t key = KeyOf(date, hour);
    // A log runs in date order, so the row is mostly the last one.
    if (!rows_.empty() && rows_.back().Key == key) {
        return rows_.back();
    }
    const auto place = std::lower_bound(
        rows_.begin(), rows_.end(), key,
        [](const SummaryRow& row, std::int64_t wanted) { return row.Key < wanted; });
    if (place != rows_.end() && place->Key == key) {
        return *place;
    }
    SummaryRow row;
    row.Key = key;
    return *rows_.insert(place, row);
}

std::vector<SummaryRow> CallSummary::Rows() const {
    std::vector<std::int64_t> fixedKeys;
    if (grouping_ == SummaryGrouping::Weekday) {
        for (std::int64_t day = 1; day <= kWeekdays; ++day) {
            fixedKeys.push_back(day);
        }
    } else if (grouping_ == SummaryGrouping::Hour) {
        for (std::int64_t hour = 0; hour < kHoursPerDay; ++hour) {
            fixedKeys.push_back(hour);
        }
    }
    std::vector<SummaryRow> rows;
    rows.reserve(rows_.size() + fixedKeys.size());
    std::size_t next = 0;
    for (std::int64_t key : fixedKeys) {
        for (; next < rows_.size() && rows_[next].Key < key; ++next) {
            rows.push_back(rows_[next]);
        }
        if (next < rows_.size() && rows_[next].Key == key) {
            rows.push_back(rows_[next++]);
        } else {
            SummaryRow empty;
            empty.Key = key;
            rows.push_back(empty);
        }
    }
    rows.insert(rows.end(), rows_.begin() + static_cast<std::ptrdiff_t>(next), rows_.end());
    return rows;
}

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
