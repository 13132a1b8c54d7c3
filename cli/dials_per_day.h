#pragma once

#include "analysis/call_records.h"
#include "analysis/call_summary.h"

namespace quorvel {

// Adds the dials, and the *173* calls whose start price went into the dial total, to `days`
// (a summary by day), and hands the calls alone on to `calls`: a report's writer then has
// nothing but the calls to write.
class DialsPerDay : public CallRecordSink {
public:
    DialsPerDay(CallSummary& days, CallRecordSink& calls) : days_(days), calls_(calls) {}

    void AddCountedLine(const CountedLine& line) override { days_.AddCountedLine(line); }
    void AddPricedCall(const PricedCall& call) override;

private:
    CallSummary& days_;
    CallRecordSink& calls_;
};

}  // namespace quorvel
