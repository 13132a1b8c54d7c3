#include "ui/report/run_records.h"

namespace quorvel {
namespace {

// The record as kept: the date text lives beside it, so the view it came with is dropped.
template <class Record>
Record Detached(Record record) {
    record.When.DateText = {};
    return record;
}

template <class Record>
Record Attached(Record record, const std::string& dateText) {
    record.When.DateText = dateText;
    return record;
}

}  // namespace

void RunRecords::AddCountedLine(const CountedLine& line) {
    records_.push_back({std::string(line.When.DateText), Detached(line)});
}

void RunRecords::AddPricedCall(const PricedCall& call) {
    records_.push_back({std::string(call.When.DateText), Detached(call)});
}

void RunRecords::Replay(CallRecordSink& sink) const {
    for (const Record& kept : records_) {
        if (const auto* line = std::get_if<CountedLine>(&kept.record)) {
            sink.AddCountedLine(Attached(*line, kept.dateText));
        } else {
            sink.AddPricedCall(Attached(std::get<PricedCall>(kept.record), kept.dateText));
        }
    }
}

}  // namespace quorvel
