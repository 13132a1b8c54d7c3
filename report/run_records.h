#pragma once

#include <bit>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "analysis/call_records.h"
#include "report/block_list.h"
#include "report/compact_record.h"
#include "report/record_batch.h"

namespace quorvel {

// The records of one analysis run with copies of their date texts, so that they can be handed
// again, bit for bit and in the order they came, to any sink: a summary of another grouping,
// the CSV of the calls. A priced call takes about 32 bytes, a counted line 8, and a date only
// once for the records in a row that share it.
//
// The records come from the scan's reading thread, where every moment counts: they are only
// packed there, a batch at a time, and made compact on a thread of their own. Every other
// operation first waits until that thread has taken all of them.
class RunRecords : public CallRecordSink {
public:
    RunRecords() = default;
    RunRecords(const RunRecords&) = delete;
    RunRecords& operator=(const RunRecords&) = delete;
    ~RunRecords() override;

    void Clear();
    bool Empty() const;

    // Inline, as the scan's reading thread calls them for every record.
    void AddCountedLine(const CountedLine& line) override {
        filling_.Add(line);
        SubmitWhenFull();
    }
    void AddPricedCall(const PricedCall& call) override {
        filling_.Add(call);
        SubmitWhenFull();
    }

    void Replay(CallRecordSink& sink) const;

private:
    static constexpr std::size_t kCacheLine = 64;
    // Records a batch takes before it goes to the compacting thread.
    static constexpr std::size_t kBatchRecords = 16384;

    struct KeptDate {
        std::size_t textOffset;  // in `texts_`
        std::uint32_t textSize;
        bool hasDate;
        DateValue date;  // 0 without one
        DateValue countedOn;
    };

    // The compact records are all there, however many batches were still on their way.
    void Finish() const;
    static bool SameBits(double a, double b) {
        return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
    }
    void SubmitWhenFull() {
        if (filling_.Size() == kBatchRecords) [[unlikely]] {
            Submit();
        }
    }
    void Submit() const;
    void Work() const;
    void CompactBatch(const RecordBatch& batch) const;
    void Keep(const CountedLine& line, std::uint32_t dateIndex) const;
    void Keep(const PricedCall& call, std::uint32_t dateIndex) const;

    std::uint32_t DateIndexOf(const RecordDate& when) const;
    RecordDate DateAt(std::uint32_t index) const;
    void KeepOrder(bool isCall) const;
    // The record `compact` stands for, taking the next of `whole` if it was kept whole.
    template <class Compact, class WholeIterator>
    auto RecordOf(const Compact& compact, WholeIterator& whole) const;

    // Only the compacting thread, or a caller of Finish once it is done, touches these: the
    // records are kept as they come, made compact at the end of the pipe. The lists grow a
    // block at a time, never to twice what they hold. A record that does not fit its compact
    // form keeps a marked compact entry for its date and comes whole from its list. Each
    // thread's fields start a cache line of their own: a line that both write would make every
    // record wait.
    alignas(kCacheLine) mutable BlockList<CompactLine> lines_;
    mutable BlockList<CompactCall> calls_;
    mutable std::deque<CountedLine> wholeLines_;
    mutable std::deque<PricedCall> wholeCalls_;
    mutable PriceTable prices_;
    mutable BlockList<KeptDate> dates_;
    mutable std::string texts_;
    // A bit a record, set for a priced call.
    mutable BlockList<std::uint64_t> order_;
    mutable std::size_t count_ = 0;

    // The batch being filled, on the caller's thread.
    alignas(kCacheLine) mutable RecordBatch filling_;
    // Batches on their way to the compacting thread, and emptied ones to fill again.
    alignas(kCacheLine) mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    mutable std::deque<RecordBatch> queued_;
    mutable std::vector<RecordBatch> spare_;
    mutable bool compacting_ = false;
    mutable bool stopping_ = false;
    mutable std::thread worker_;
};

}  // namespace quorvel
