#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "analysis/call_records.h"
#include "report/compact_record.h"

namespace quorvel {

// The records of one analysis run with copies of their date texts, so that they can be handed
// again, bit for bit and in the order they came, to any sink: a summary of another grouping,
// the CSV of the calls. A priced call takes about 32 bytes, a counted line 8, and a date only
// once for the records in a row that share it.
//
// The records come from the scan's reading thread, where every moment counts: they are only
// copied there, a batch at a time, and made compact on a thread of their own. Every other
// operation first waits until that thread has taken all of them.
class RunRecords : public CallRecordSink {
public:
    RunRecords() = default;
    RunRecords(const RunRecords&) = delete;
    RunRecords& operator=(const RunRecords&) = delete;
    ~RunRecords() override;

    void Clear();
    bool Empty() const;

    void AddCountedLine(const CountedLine& line) override;
    void AddPricedCall(const PricedCall& call) override;

    void Replay(CallRecordSink& sink) const;

private:
    static constexpr std::size_t kCacheLine = 64;

    struct KeptDate {
        std::size_t textOffset;  // in `texts_`
        std::uint32_t textSize;
        bool hasDate;
        DateValue date;  // 0 without one
        DateValue countedOn;
    };

    // Records as they came, their date texts in `texts`.
    struct Batch {
        // In the order the records came; the lines and the calls each keep theirs.
        struct Entry {
            std::uint32_t textOffset;
            std::uint32_t textSize;
            bool isCall;
        };
        std::vector<Entry> entries;
        std::vector<CountedLine> lines;
        std::vector<PricedCall> calls;
        std::string texts;

        bool Empty() const { return entries.empty(); }
        void Clear();
    };

    // The compact records are all there, however many batches were still on their way.
    void Finish() const;
    void Enter(Batch& batch, bool isCall, const RecordDate& when) const;
    void Submit() const;
    void Work() const;
    void CompactBatch(Batch& batch) const;
    void Keep(const CountedLine& line) const;
    void Keep(const PricedCall& call) const;

    std::uint32_t DateIndexOf(const RecordDate& when) const;
    RecordDate DateAt(std::uint32_t index) const;
    void KeepOrder(bool isCall) const;
    // The record `compact` stands for, taking the next of `whole` if it was kept whole.
    template <class Compact, class WholeIterator>
    auto RecordOf(const Compact& compact, WholeIterator& whole) const;

    // Only the compacting thread, or a caller of Finish once it is done, touches these: the
    // records are kept as they come, made compact at the end of the pipe. Deques grow a block at
    // a time, never to twice what they hold. A record that does not fit its compact form keeps
    // a marked compact entry for its date and comes whole from its list. Each thread's fields
    // start a cache line of their own: a line that both write would make every record wait.
    alignas(kCacheLine) mutable std::deque<CompactLine> lines_;
    mutable std::deque<CompactCall> calls_;
    mutable std::deque<CountedLine> wholeLines_;
    mutable std::deque<PricedCall> wholeCalls_;
    mutable PriceTable prices_;
    mutable std::deque<KeptDate> dates_;
    mutable std::string texts_;
    // A bit a record, set for a priced call.
    mutable std::deque<std::uint64_t> order_;
    mutable std::size_t count_ = 0;

    // The batch being filled, on the caller's thread.
    alignas(kCacheLine) mutable Batch filling_;
    // Batches on their way to the compacting thread, and emptied ones to fill again.
    alignas(kCacheLine) mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    mutable std::deque<Batch> queued_;
    mutable std::vector<Batch> spare_;
    mutable bool compacting_ = false;
    mutable bool stopping_ = false;
    mutable std::thread worker_;
};

}  // namespace quorvel
