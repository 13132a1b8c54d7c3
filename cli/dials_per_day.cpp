#include "cli/dials_per_day.h"

namespace quorvel {

void DialsPerDay::AddPricedCall(const PricedCall& call) {
    // Of a call only a *173* start price shows among its day's dials.
    if (call.DialTotalAddend != 0) {
        days_.AddPricedCall(call);
    }
    calls_.AddPricedCall(call);
}

}  // namespace quorvel
