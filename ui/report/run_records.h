#pragma once

#include <string>
#include <variant>
#include <vector>

#include "ui/services/call_records.h"

namespace quorvel {

// The records of one analysis run, each with its own copy of its date text, so that they can
// be handed again, in the order they came, to any sink: a summary of another grouping, the
// CSV of the calls.
class RunRecords : public CallRecordSink {
public:
    void Clear() { records_.clear(); }
    bool Empty() const { return records_.empty(); }

    void AddCountedLine(const CountedLine& line) override;
    void AddPricedCall(const PricedCall& call) override;

    void Replay(CallRecordSink& sink) const;

private:
    struct Record {
        std::string dateText;
        std::variant<CountedLine, PricedCall> record;  // its DateText views nothing
    };

    std::vector<Record> records_;
};

}  // namespace quorvel
