#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "analysis/call_records.h"
#include "report/compact_record.h"

namespace quorvel {

// The records of one analysis run with copies of their date texts, so that they can be handed
// again, bit for bit and in the order they came, to any sink: a summary of another grouping,
// the CSV of the calls. A priced call takes about 32 bytes, a counted line 8, and a date only
// once for the records in a row that share it.
class RunRecords : public CallRecordSink {
public:
    void Clear();
    bool Empty() const { return count_ == 0; }

    void AddCountedLine(const CountedLine& line) override;
    void AddPricedCall(const PricedCall& call) override;

    void Replay(CallRecordSink& sink) const;

private:
    struct KeptDate {
        std::size_t textOffset;  // in `texts_`
        std::uint32_t textSize;
        bool hasDate;
        DateValue date;  // 0 without one
        DateValue countedOn;
    };

    std::uint32_t DateIndexOf(const RecordDate& when);
    RecordDate DateAt(std::uint32_t index) const;
    void KeepOrder(bool isCall);
    // The record `compact` stands for, taking the next of `whole` if it was kept whole.
    template <class Compact, class WholeIterator>
    auto RecordOf(const Compact& compact, WholeIterator& whole) const;

    // Deques grow a block at a time, never to twice what they hold. A record that does not fit
    // its compact form keeps a marked compact entry for its date and comes whole from its list.
    std::deque<CompactLine> lines_;
    std::deque<CompactCall> calls_;
    std::deque<CountedLine> wholeLines_;
    std::deque<PricedCall> wholeCalls_;
    PriceTable prices_;
    std::deque<KeptDate> dates_;
    std::string texts_;
    // A bit a record, set for a priced call.
    std::deque<std::uint64_t> order_;
    std::size_t count_ = 0;
};

}  // namespace quorvel
