#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/date.h"
#include "platform/real48.h"

namespace quorvel {

// The records an analysis run hands out beside its lines, from the same pricing that makes the
// lines and totals. Texts are views valid only during the call that hands them out.

// Where a record falls in the calendar. `Date` is the date of `DateText` when that is a valid
// date; `CountedOn` is the date the totals counted it on: `Date`, or for a line whose date
// cannot be read, the last valid date read before it (0 when there was none), as the
// statistics' weekday counts take it.
struct RecordDate {
    std::string_view DateText;
    std::optional<DateValue> Date;
    DateValue CountedOn = 0.0;
};

// A dial or a connection that the totals counted (Dials, Connects), whether or not a priced
// call followed.
struct CountedLine {
    enum class Kind { Dial, Connect };
    Kind LineKind = Kind::Dial;
    RecordDate When;
    std::int32_t Hour = 0;  // of the line, as read (a broken time keeps the one read before)
    std::int32_t Minute = 0;
    double DialPrice = 0.0;  // what a dial added to DialTotal; 0 for a connection
};

// One priced call, handed out right after its call line.
struct PricedCall {
    RecordDate When;  // of the connect line, whose date text the call line shows
    std::int32_t StartHour = 0;
    std::int32_t StartMinute = 0;
    std::int32_t EndHour = 0;
    std::int32_t EndMinute = 0;
    // As added to the minute counters (a Saturday or Sunday priced cheap counts as cheap).
    std::int64_t NormalMinutes = 0;
    std::int64_t CheapMinutes = 0;
    std::int64_t FreeMinutes = 0;
    bool Used173 = false;    // dialled through the *173* scheme
    double DialPrice = 0.0;  // the start price on the call line
    Real48 MinutesPrice;     // what the call added to MinutesTotal
    Real48 LinePrice;        // the call line's amount: minutes price and start price
    // What the hang-up added to DialTotal: the start price of a *173* call, otherwise 0 (the
    // dial line's own price comes with its CountedLine).
    double DialTotalAddend = 0.0;
};

// Takes the records of analysis runs.
class CallRecordSink {
public:
    virtual ~CallRecordSink() = default;
    virtual void AddCountedLine(const CountedLine& line) = 0;
    virtual void AddPricedCall(const PricedCall& call) = 0;
};

}  // namespace quorvel
