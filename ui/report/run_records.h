#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/services/call_records.h"

namespace quorvel {

// The records of one analysis run with copies of their date texts, so that they can be handed
// again, in the order they came, to any sink: a summary of another grouping, the CSV of the
// calls. About 80 bytes a counted line and 160 a priced call.
class RunRecords : public CallRecordSink {
public:
    void Clear();
    bool Empty() const { return isCall_.empty(); }

    void AddCountedLine(const CountedLine& line) override;
    void AddPricedCall(const PricedCall& call) override;

    void Replay(CallRecordSink& sink) const;

private:
    void KeepText(std::string_view text);

    // Each kind in its own list, so that neither takes the other's size; `isCall_` keeps the
    // order. The kept records' DateText views nothing: their texts follow one another in
    // `texts_`, `textSizes_` long.
    std::vector<CountedLine> lines_;
    std::vector<PricedCall> calls_;
    std::vector<bool> isCall_;
    std::string texts_;
    std::vector<std::uint32_t> textSizes_;
};

}  // namespace quorvel
