/*
 * Turns the scan's current state into records and passes each to dlgQuorvel_ at once.
 * HandOutPricedCall reads CallTimes and the minute counters, so it has to run after the call was
 * added to them and before another call changes them.
 */
#include "analysis/read_log.h"

namespace quorvel {

void TReadLog::HandOutCountedLine(CountedLine::Kind kind, const DateField& date, std::int32_t hour,
                                  std::int32_t minute, double dialPrice) {
    dlgQuorvel_.AddCountedLine({kind, RecordDateOf(date), hour, minute, dialPrice});
}

void TReadLog::HandOutPricedCall(const RecordDate& when, MinuteCounts before, Real48 price,
                                 bool Is173, double dialPrice, Real48 linePrice) {
    PricedCall call;
    call.When = when;
    call.StartHour = CallTimes.StartHour;
    call.StartMinute = CallTimes.StartMinute;
    call.EndHour = CallTimes.EndHour;
    call.EndMinute = CallTimes.EndMinute;
    // The counters less their values before the call; a counter stopped at its limit yields fewer
    // minutes than the call had.
    call.NormalMinutes = std::int64_t{ExpMinutes} - before.normal;
    call.CheapMinutes = std::int64_t{CheapMinutes} - before.cheap;
    call.FreeMinutes = std::int64_t{FreeMinutes} - before.free;
    call.Used173 = Is173;
    call.DialPrice = dialPrice;
    call.MinutesPrice = price;
    call.LinePrice = linePrice;
    call.DialTotalAddend = Is173 ? call.DialPrice : 0.0;
    dlgQuorvel_.AddPricedCall(call);
}

}  // namespace quorvel
